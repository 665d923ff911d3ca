import QtQuick
import Velmora.App
import Velmora.Browse
import Velmora.Discovery
import Velmora.Style as Style

// Poster cards in adaptive columns (128 to 185 points wide, 16 apart; rows 20 apart). Inside
// the screen the grid is as tall as its rows (one page of at most 36 cards) and the screen's
// scroll area scrolls it; with `scrolls` it fills its height and scrolls itself, building only
// the rows in view and reusing their cards.
Item {
    id: root
    // A CatalogItemListModel.
    property var model
    property bool scrolls: false
    readonly property alias view: grid
    readonly property real cardWidth: DiscoveryLayout.posterWidth(width)
    readonly property real columnSpacing: 16
    readonly property real rowSpacing: 20

    implicitHeight: scrolls ? 0 : Math.max(0, grid.contentHeight - rowSpacing)

    GridView {
        id: grid
        // Each cell carries the column spacing at its right, so the view reaches past the grid's
        // right edge by one spacing and the last column ends flush with it.
        width: root.width + root.columnSpacing
        height: root.scrolls ? root.height : contentHeight
        model: root.model
        cellWidth: root.cardWidth + root.columnSpacing
        cellHeight: DiscoveryLayout.posterCellHeight(root.cardWidth) + root.rowSpacing
        interactive: root.scrolls
        boundsBehavior: Flickable.StopAtBounds
        reuseItems: true
        keyNavigationEnabled: false
        clip: root.scrolls

        delegate: PosterCard {
            required property int index
            required kind
            required title
            required artworkURL
            required metadataLine
            required favorite
            required soundKey
            cardWidth: root.cardWidth
            onPlay: AppStore.playRow(root.model, index)
            onInspect: AppStore.inspectRow(root.model, index)
            onToggleFavorite: AppStore.toggleFavoriteRow(root.model, index)
        }
    }
}
