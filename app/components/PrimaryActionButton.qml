import QtQuick
import QtQuick.Templates as T
import Velmora.Style as Style

// The application's button look: a filled rounded rectangle with a hairline border, prominent
// buttons in the strong accent; disabled ones look alike whatever their prominence. Keyboard
// focus shows as a light ring just outside the button.
T.Button {
    id: control
    property bool prominent: false

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)

    readonly property color fill: enabled && prominent ? Style.Palette.accentStrong : Style.Palette.raised
    readonly property color shownFill: enabled && down
        ? Qt.rgba(Math.min(1, fill.r + 0.08), Math.min(1, fill.g + 0.08),
                  Math.min(1, fill.b + 0.08), fill.a)
        : fill

    leftPadding: 19
    rightPadding: 19
    topPadding: 11
    bottomPadding: 11
    font.pixelSize: 14
    font.weight: Font.DemiBold

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: !control.enabled ? Style.Palette.secondaryText
             : control.prominent ? "white" : Style.Palette.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    background: Rectangle {
        implicitHeight: 38
        radius: 9
        color: control.shownFill
        border.color: Style.Palette.hairline
        border.width: 1

        ButtonFocusRing {
            cornerRadius: parent.radius
            visible: control.visualFocus
        }
    }
}
