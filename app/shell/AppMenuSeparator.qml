import QtQuick
import QtQuick.Controls
import Velmora.Style as Style

// A hairline between groups of menu items.
MenuSeparator {
    topPadding: 4
    bottomPadding: 4
    leftPadding: 10
    rightPadding: 10
    contentItem: Rectangle {
        implicitHeight: 1
        color: Style.Palette.hairline
    }
}
