import QtQuick
import Velmora.Components
import Velmora.Style as Style

// The page of a screen that comes later: its symbol and its title, on the page background.
Rectangle {
    id: page
    property string title
    property string icon

    color: Style.Palette.background

    EmptyContent {
        anchors.centerIn: parent
        width: Math.min(parent.width, 480)
        icon: page.icon
        title: page.title
    }
}
