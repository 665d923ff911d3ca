import QtQuick
import QtQuick.Templates as T
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// Reloads every catalogue, the library and the continue-watching shelf, bypassing fresh
// caches; disabled while any catalogue loads.
T.AbstractButton {
    id: button
    objectName: "refreshButton"
    implicitWidth: 32
    implicitHeight: 32
    enabled: !AppStore.loadingCatalogs
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: "İçerikleri yenile"
    T.ToolTip.visible: hovered
    T.ToolTip.delay: 600
    T.ToolTip.text: "İçerikleri yenile"
    onClicked: AppStore.reloadCatalogs()

    background: Rectangle {
        radius: 7
        color: button.hovered ? Style.Palette.raised : "transparent"
        border.width: button.visualFocus ? 2 : 0
        border.color: Style.Palette.text
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: "arrow.clockwise"
            size: 16
            opacity: button.enabled ? 1 : 0.4
        }
    }
}
