import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// The application-wide notice: the store's notice text with one button; closing it clears the
// notice.
Dialog {
    id: notice
    objectName: "noticeAlert"
    modal: true
    anchors.centerIn: Overlay.overlay
    width: 380
    readonly property bool shown: AppStore.notice !== ""
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    closePolicy: Popup.CloseOnEscape
    onClosed: AppStore.dismissNotice()
    padding: 22
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
    background: Rectangle {
        radius: 14
        color: Style.Palette.surface
        border.color: Style.Palette.hairline
    }
    contentItem: ColumnLayout {
        spacing: 10
        Text {
            text: "Velmora Pro"
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 16
            font.weight: Font.Bold
        }
        Text {
            Layout.fillWidth: true
            text: AppStore.notice
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        PrimaryActionButton {
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            prominent: true
            text: "Tamam"
            onClicked: notice.close()
        }
    }
}
