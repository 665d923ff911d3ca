import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Components
import Velmora.Style as Style

// A sheet whose screen comes later: its title and the way out.
Popup {
    id: sheet
    property string title
    property string icon
    // Follows the store's flag; closing the sheet reports `dismissed` so the flag follows back.
    property bool shown: false
    signal dismissed()

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    modal: true
    dim: true
    anchors.centerIn: Overlay.overlay
    width: 520
    height: 340
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: dismissed()

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        radius: 14
        color: Style.Palette.surface
        border.color: Style.Palette.hairline
    }

    contentItem: ColumnLayout {
        spacing: 0
        EmptyContent {
            Layout.fillWidth: true
            Layout.fillHeight: true
            icon: sheet.icon
            title: sheet.title
        }
        PrimaryActionButton {
            Layout.alignment: Qt.AlignRight
            Layout.margins: 18
            text: "Kapat"
            onClicked: sheet.close()
        }
    }
}
