import QtQuick
import QtQuick.Controls
import Velmora.Components
import Velmora.Style as Style

// A bordered button of the pager: its title with a chevron, dimmed while disabled.
AbstractButton {
    id: button
    property string symbol
    // The chevron after the title rather than before it.
    property bool trailingIcon: false

    implicitHeight: 30
    implicitWidth: row.implicitWidth + 24
    leftPadding: 12
    rightPadding: 12
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: text

    background: Rectangle {
        radius: 7
        color: button.enabled && button.hovered ? Style.Palette.raised : Style.Palette.surface
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? Style.Palette.text : Style.Palette.hairline
        opacity: button.enabled ? 1 : 0.55
    }
    contentItem: Row {
        id: row
        spacing: 6
        layoutDirection: button.trailingIcon ? Qt.RightToLeft : Qt.LeftToRight
        opacity: button.enabled ? 1 : 0.4
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: button.symbol
            tone: "text"
            size: 12
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 13
            font.weight: Font.Medium
        }
    }
}
