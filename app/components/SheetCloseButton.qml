import QtQuick
import QtQuick.Controls
import Velmora.Components
import Velmora.Style as Style

// The round close button of the sheets: the "xmark" symbol on a faint disc, with its help text.
AbstractButton {
    id: button
    property string help: "Kapat"
    // Whether the disc is drawn (the search sheet's button is the bare symbol).
    property bool disc: true

    objectName: "Kapat"
    implicitWidth: 30
    implicitHeight: 30
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: "Kapat"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: help
    Keys.onReturnPressed: clicked()
    Keys.onSpacePressed: clicked()

    background: Rectangle {
        radius: width / 2
        color: Qt.rgba(Style.Palette.text.r, Style.Palette.text.g, Style.Palette.text.b,
                       !button.disc ? (button.hovered ? 0.06 : 0) : button.hovered ? 0.14 : 0.08)
        border.width: button.visualFocus ? 2 : 0
        border.color: Style.Palette.text
    }
    contentItem: Item {
        SymbolIcon {
            anchors.centerIn: parent
            name: "xmark"
            tone: "text"
            size: 12
        }
    }
}
