import QtQuick
import QtQuick.Templates as T
import Velmora.Style as Style

// The main window's menu bar in the application's dark look: the menus' titles in a row over
// a hairline.
T.MenuBar {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    contentItem: Row {
        spacing: control.spacing
        Repeater {
            model: control.contentModel
        }
    }

    background: Rectangle {
        implicitHeight: 30
        color: Style.Palette.sidebar
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Style.Palette.hairline
        }
    }

    delegate: T.MenuBarItem {
        id: barItem
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                 implicitContentHeight + topPadding + bottomPadding,
                                 implicitIndicatorHeight + topPadding + bottomPadding)
        spacing: 6
        padding: 6
        leftPadding: 11
        rightPadding: 11
        contentItem: Text {
            text: barItem.text
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 13
            font.weight: Font.Medium
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: barItem.highlighted ? Style.Palette.raised : "transparent"
            radius: 5
            anchors.fill: parent
            anchors.margins: 3
        }
    }
}
