import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Account
import Velmora.Components
import Velmora.Style as Style

// The sign-out question. "Çıkış yap" signs out (the root view then shows the sign-in
// screen); "Vazgeç", Escape or a click outside keep the session.
Dialog {
    id: dialog
    objectName: "signOutDialog"
    property string question
    signal confirmed()

    parent: Overlay.overlay
    modal: true
    anchors.centerIn: Overlay.overlay
    width: 400
    padding: 22
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        radius: 14
        color: Style.Palette.surface
        border.color: Style.Palette.hairline
    }

    contentItem: ColumnLayout {
        spacing: 18
        AccountText {
            objectName: "signOutQuestion"
            Layout.fillWidth: true
            text: dialog.question
            font.pixelSize: 16
            font.weight: Font.Bold
            Accessible.role: Accessible.Heading
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            Item { Layout.fillWidth: true }
            PrimaryActionButton {
                objectName: "signOutCancel"
                text: "Vazgeç"
                onClicked: dialog.close()
            }
            PrimaryActionButton {
                objectName: "signOutConfirm"
                prominent: true
                text: "Çıkış yap"
                onClicked: {
                    dialog.close()
                    dialog.confirmed()
                }
            }
        }
    }
}
