import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Components
import Velmora.Payment
import Velmora.Style as Style

// The customer portal in a sheet over the window, while the block shows it. However it goes
// (Kapat, Escape, the portal's return), the block forgets the address and reloads.
Popup {
    id: sheet
    objectName: "portalSheet"
    required property MembershipBlockModel block
    property Component browser

    readonly property bool shown: block.showing
    onShownChanged: shown ? open() : close()
    onClosed: block.portalDismissed()

    parent: Overlay.overlay
    modal: true
    dim: true
    anchors.centerIn: Overlay.overlay
    width: Math.max(700, Math.min(960, Overlay.overlay ? Overlay.overlay.width - 60 : 700))
    height: Math.max(550, Math.min(760, Overlay.overlay ? Overlay.overlay.height - 60 : 550))
    padding: 20
    focus: true
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        radius: 14
        color: Style.Palette.background
        border.color: Style.Palette.hairline
    }

    contentItem: ColumnLayout {
        spacing: 14
        visible: sheet.block.portalURL.toString() !== ""

        SheetEscapeShortcut { sheet: sheet }

        RowLayout {
            Layout.fillWidth: true
            SheetText {
                objectName: "portalTitle"
                Layout.fillWidth: true
                text: "Abonelik yönetimi"
                font.pixelSize: 17
                font.weight: Font.DemiBold
                Accessible.role: Accessible.Heading
            }
            PrimaryActionButton {
                objectName: "portalClose"
                text: "Kapat"
                onClicked: sheet.close()
            }
        }

        Loader {
            objectName: "portalPage"
            Layout.fillWidth: true
            Layout.fillHeight: true
            active: sheet.visible && sheet.browser !== null
                    && sheet.block.portalURL.toString() !== ""
            sourceComponent: sheet.browser
            onLoaded: {
                item.portalMode = true
                item.url = Qt.binding(() => sheet.block.portalURL)
                item.retryRequested.connect(() => sheet.block.requestPortal())
                item.returnRequested.connect(() => sheet.close())
            }
        }
    }
}
