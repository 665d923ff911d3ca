import QtQuick
import Velmora.Browse
import Velmora.Style as Style

// The keyboard focus ring: 2 wide in the primary text colour, inside the rounded frame.
Rectangle {
    property real cornerRadius: 8

    anchors.fill: parent
    radius: cornerRadius
    color: "transparent"
    border.width: 2
    border.color: Style.Palette.text
    antialiasing: true
}
