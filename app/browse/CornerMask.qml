import QtQuick
import Velmora.Browse
import Velmora.Style as Style

// Rounds the corners of what lies under it by covering them in the colour around it (the
// software scene graph has no clipping to a rounded shape). Fill the rounded item with it.
Rectangle {
    property real cornerRadius: 8
    property color surround: Style.Palette.background

    anchors.fill: parent
    anchors.margins: -cornerRadius
    radius: 2 * cornerRadius
    color: "transparent"
    border.width: cornerRadius
    border.color: surround
    antialiasing: true
}
