import QtQuick
import QtQuick.Templates as T
import Velmora.Style as Style

// A link-like button of the access forms: light medium text, underlined under the pointer,
// with 5 points of extra hit area above and below.
T.AbstractButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    objectName: text
    topPadding: 5
    bottomPadding: 5
    leftPadding: 0
    rightPadding: 0
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    opacity: !enabled ? 0.45 : down ? 0.68 : 1
    font.pixelSize: 13
    font.weight: Font.Medium

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: control.font.pixelSize
        font.weight: control.font.weight
        font.underline: control.hovered || control.visualFocus
        color: Style.Palette.text
    }
    background: null
    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onSpacePressed: clicked()
}
