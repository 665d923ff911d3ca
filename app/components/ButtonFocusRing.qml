import QtQuick
import Velmora.Style as Style

// A button's keyboard focus ring: 2 wide in the primary text colour, 3 outside the rounded
// frame it fills, so it reads on any fill. Placed in the button's background; the button
// decides when it shows (visualFocus, so a click shows none).
Rectangle {
    property real cornerRadius: 8  // the frame's

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    radius: cornerRadius + 3
    color: "transparent"
    border.width: 2
    border.color: Style.Palette.text
}
