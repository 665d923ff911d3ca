import QtQuick
import Velmora.Browse
import QtQuick.Controls
import Velmora.Components
import Velmora.Style as Style

// The three actions of an item, as its context menu and its options menu: "İzle", "İncele"
// and the favourite entry. Made on demand and destroyed once closed, so a list's delegates
// carry no menu of their own.
Menu {
    id: menu
    property bool favorite: false
    // Channel rows keep the outline heart on the favourite entry.
    property bool outlineHeart: false

    signal play()
    signal inspect()
    signal toggleFavorite()

    onClosed: destroy()
    topPadding: 5
    bottomPadding: 5
    background: Rectangle {
        implicitWidth: 196
        radius: 9
        color: Style.Palette.raised
        border.color: Style.Palette.hairline
        border.width: 1
    }

    component Entry: MenuItem {
        id: entry
        property string symbol
        objectName: text
        leftPadding: 12
        rightPadding: 12
        implicitHeight: 30
        contentItem: Row {
            spacing: 9
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: entry.symbol
                tone: "text"
                size: 14
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: entry.text
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 13
            }
        }
        background: Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            radius: 5
            color: entry.highlighted ? Style.Palette.accentStrong : "transparent"
        }
    }

    Entry {
        text: "İzle"
        symbol: "play.fill"
        onTriggered: menu.play()
    }
    Entry {
        text: "İncele"
        symbol: "info.circle"
        onTriggered: menu.inspect()
    }
    Entry {
        objectName: "favoriteEntry"
        text: BrowseFormat.favoriteText(menu.favorite)
        symbol: BrowseFormat.favoriteIcon(menu.favorite, menu.outlineHeart)
        onTriggered: menu.toggleFavorite()
    }
}
