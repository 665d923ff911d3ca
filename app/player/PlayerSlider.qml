import QtQuick
import QtQuick.Controls
import Velmora.Style as Style

// The player's slider: a thin track filled in its tint up to the thumb.
Slider {
    id: slider
    property color tint: Style.Palette.accent
    property string label
    readonly property bool playerControl: true

    objectName: label
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    padding: 0
    implicitHeight: 18
    opacity: enabled ? 1 : 0.35
    Accessible.name: label

    background: Rectangle {
        x: slider.leftPadding
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: slider.availableWidth
        height: 4
        radius: 2
        color: Qt.rgba(1, 1, 1, 0.22)
        Rectangle {
            width: slider.visualPosition * parent.width
            height: parent.height
            radius: 2
            color: slider.tint
        }
    }

    handle: Rectangle {
        x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
        y: slider.topPadding + slider.availableHeight / 2 - height / 2
        width: 12
        height: 12
        radius: 6
        color: "white"
        border.width: slider.visualFocus ? 2 : 0
        border.color: Style.Palette.accent
        visible: slider.enabled
    }
}
