import QtQuick
import QtQuick.Controls
import Velmora.Style as Style

// A button that reads as a link: light text, underlined while the pointer is over it, with
// five points of extra hit area above and below.
Button {
    id: control
    objectName: text
    topPadding: 5
    bottomPadding: 5
    leftPadding: 0
    rightPadding: 0
    hoverEnabled: true
    font.pixelSize: 13
    font.weight: Font.Medium
    opacity: !enabled ? 0.45 : down ? 0.68 : 1

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: control.font.pixelSize
        font.weight: control.font.weight
        font.underline: control.hovered
        color: Style.Palette.text
        verticalAlignment: Text.AlignVCenter
    }

    background: Item {}
}
