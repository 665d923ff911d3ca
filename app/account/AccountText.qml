import QtQuick
import Velmora.Style as Style

// Text of the account screen: plain (names and notes come from the service), palette colours.
Text {
    property bool secondary: false
    property bool heading: false

    textFormat: Text.PlainText
    wrapMode: Text.WordWrap
    color: secondary ? Style.Palette.secondaryText : Style.Palette.text
    font.pixelSize: heading ? 17 : 14
    font.weight: heading ? Font.DemiBold : Font.Normal
    Accessible.role: heading ? Accessible.Heading : Accessible.StaticText
    Accessible.name: text
}
