import QtQuick
import QtQuick.Controls
import Velmora.Style as Style

// The settings window's on-off switch, in the window's colours.
Switch {
    id: control
    padding: 0
    indicator: Rectangle {
        implicitWidth: 34
        implicitHeight: 20
        radius: 10
        color: control.checked ? Style.Palette.accentStrong : Style.Palette.raised
        border.color: Style.Palette.hairline
        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            radius: 8
            color: "white"
        }
    }
}
