import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Components
import Velmora.Style as Style

// The chrome of every detail sheet: the section title with its symbol and the close button,
// a divider, and the scrolling body that holds the caller's content. Esc closes it.
Popup {
    id: sheet
    property string section
    property string icon
    // Follows the store: open while it holds the sheet's item.
    property bool shown: false
    property real minimumWidth: 640
    property real idealWidth: 760
    property real minimumHeight: 460
    property real idealHeight: 540
    default property alias content: body.data
    // The close button or Esc: the owner clears the store's item.
    signal closeRequested()

    readonly property real room: 40
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onClosed: if (shown) closeRequested()

    modal: true
    dim: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.max(minimumWidth, Math.min(idealWidth, Overlay.overlay ? Overlay.overlay.width - room : idealWidth))
    height: Math.max(minimumHeight, Math.min(idealHeight, Overlay.overlay ? Overlay.overlay.height - room : idealHeight))
    padding: 0
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        radius: 14
        color: Style.Palette.background
        border.color: Style.Palette.hairline
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 26
            Layout.rightMargin: 20
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            spacing: 8
            SymbolIcon {
                name: sheet.icon
                tone: "secondary"
                size: 15
            }
            Text {
                objectName: "sheetSection"
                Layout.fillWidth: true
                text: sheet.section
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
            SheetCloseButton {
                help: "Kapat (Esc)"
                onClicked: sheet.closeRequested()
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Style.Palette.hairline
        }

        FocusInView { flickable: scroller }

        Flickable {
            id: scroller
            objectName: "sheetBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: body.implicitHeight + 52
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: body
                x: 26
                y: 26
                width: scroller.width - 52
                spacing: 20
            }
        }
    }
}
