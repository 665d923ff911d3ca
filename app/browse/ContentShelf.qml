import QtQuick
import Velmora.Browse
import QtQuick.Controls
import Velmora.App
import Velmora.Style as Style

// One shelf: its title over a horizontally scrolling row of poster cards (the store's shelf
// model holds at most 18 items). Cards are 174 wide for channels and 142 for the rest; their
// actions go to the store.
Column {
    id: shelf
    property string title
    // A CatalogItemListModel of the shelf's items.
    property var items
    property color surround: Style.Palette.background

    spacing: 12

    Text {
        objectName: "shelfTitle"
        width: shelf.width
        text: shelf.title
        textFormat: Text.PlainText
        color: Style.Palette.text
        font.pixelSize: 21
        font.weight: Font.DemiBold
        font.letterSpacing: -0.45
        elide: Text.ElideRight
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    ListView {
        id: row
        objectName: "shelfRow"
        // The row reaches 3 past the shelf on both sides, so a focus ring is not cut off.
        x: -3
        width: shelf.width + 6
        property real tallest: 0
        height: tallest + topMargin + bottomMargin
        orientation: ListView.Horizontal
        spacing: 15
        leftMargin: 3
        rightMargin: 3
        topMargin: 4
        bottomMargin: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        keyNavigationEnabled: false
        model: shelf.items
        reuseItems: true
        ScrollBar.horizontal: ScrollBar {
            objectName: "shelfScrollBar"
            policy: ScrollBar.AsNeeded
            height: 6
            y: row.height - height
        }

        delegate: PosterCard {
            required property int index
            required kind
            required title
            required artworkURL
            required metadataLine
            required favorite
            required soundKey
            y: 0
            cardWidth: BrowseFormat.posterWidth(kind)
            surround: shelf.surround
            onImplicitHeightChanged: row.tallest = Math.max(row.tallest, implicitHeight)
            Component.onCompleted: row.tallest = Math.max(row.tallest, implicitHeight)
            onPlay: AppStore.playRow(shelf.items, index)
            onInspect: AppStore.inspectRow(shelf.items, index)
            onToggleFavorite: AppStore.toggleFavoriteRow(shelf.items, index)
        }
    }
}
