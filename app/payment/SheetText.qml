import QtQuick
import Velmora.Style as Style

// Text of the payment sheets: plain (texts come from the service), wrapping, palette colours.
Text {
    property bool secondary: false
    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    color: secondary ? Style.Palette.secondaryText : Style.Palette.text
    font.pixelSize: 14
}
