import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Style as Style

// A menu of the menu bar in the application's dark look, each item with its shortcut.
Menu {
    id: menu
    topPadding: 6
    bottomPadding: 6

    background: Rectangle {
        implicitWidth: 240
        radius: 8
        color: Style.Palette.surface
        border.color: Style.Palette.hairline
    }

    delegate: MenuItem {
        id: item
        implicitHeight: 30
        leftPadding: 14
        rightPadding: 14

        contentItem: RowLayout {
            spacing: 18
            Text {
                Layout.fillWidth: true
                text: item.text
                textFormat: Text.PlainText
                color: item.enabled ? Style.Palette.text : Style.Palette.secondaryText
                opacity: item.enabled ? 1 : 0.55
                font.pixelSize: 13
            }
            Text {
                visible: text !== ""
                text: item.action && item.action.shortcut ? item.action.shortcut.toString() : ""
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                opacity: item.enabled ? 1 : 0.55
                font.pixelSize: 12
            }
        }
        background: Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            radius: 5
            color: item.highlighted && item.enabled ? Style.Palette.accentStrong : "transparent"
        }
    }
}
