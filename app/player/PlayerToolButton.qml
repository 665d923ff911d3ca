import QtQuick
import QtQuick.Controls
import Velmora.Components
import Velmora.Player
import Velmora.Style as Style

// A circular tool button of the player: its icon, its label as tooltip, accessible name and
// focus identifier (objectName). The one prominent button is light with a dark icon.
Button {
    id: button
    property string symbol
    property string label
    property bool prominent: false
    property string tone: "text"
    // The panel this button opens is showing: its tooltip would lie over the panel.
    property bool panelShown: false
    // Marks the player's focusable controls, whose objectName the screen reports as focused.
    readonly property bool playerControl: true

    objectName: label
    implicitWidth: prominent ? 40 : 34
    implicitHeight: implicitWidth
    padding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    opacity: !enabled ? 0.35 : down ? 0.8 : 1

    Accessible.name: label
    // Only the inscribed circle takes the pointer.
    containmentMask: PlayerCircleMask { item: button }
    ToolTip.visible: hovered && label !== "" && !panelShown
    ToolTip.delay: 700
    ToolTip.text: label

    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: button.symbol
            tone: button.prominent ? "black" : button.tone
            size: button.prominent ? 18 : 16
        }
    }

    background: Rectangle {
        radius: width / 2
        color: button.prominent ? Style.Palette.text
             : Qt.rgba(1, 1, 1, button.down ? 0.23 : button.hovered ? 0.15 : 0.035)
        border.width: button.visualFocus ? 2 : 0
        border.color: Style.Palette.accent
    }
}
