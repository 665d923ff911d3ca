import QtQuick
import Velmora.App
import Velmora.Browse
import Velmora.Discovery
import Velmora.Style as Style

// Poster cards in adaptive columns (128 to 185 points wide, 16 apart; rows 20 apart).
// Inside the screen (`scroll` set) the grid takes the height of all its rows, but its view is
// only the band the scroll area shows and moves along with it, so only the cards on screen
// exist (recycled as rows leave). With `scrolls` it fills its height and scrolls itself.
Item {
    id: root
    // A CatalogItemListModel.
    property var model
    property bool scrolls: false
    // Only channels: cells of the logo's height.
    property bool channels: false
    // The discovery scroll area this grid lies in, if any.
    property Flickable scroll
    readonly property alias view: grid
    readonly property real cardWidth: DiscoveryLayout.posterWidth(width)
    readonly property real columnSpacing: 16
    readonly property real rowSpacing: 20
    readonly property int columns: DiscoveryLayout.posterColumns(width)
    readonly property real cellHeight: DiscoveryLayout.posterCellHeight(cardWidth, channels) + rowSpacing
    readonly property int count: model ? model.count : 0
    readonly property real rowsHeight: Math.ceil(count / columns) * cellHeight
    // Where the visible band starts, in the grid's own coordinates.
    property real bandTop: 0

    implicitHeight: scrolls ? 0 : Math.max(0, rowsHeight - rowSpacing)

    function follow() {
        if (!scroll || scrolls) return
        const top = root.mapToItem(scroll.contentItem, 0, 0).y
        bandTop = Math.max(0, Math.min(scroll.contentY - top, rowsHeight - grid.height))
    }
    Connections {
        target: root.scroll
        function onContentYChanged() { root.follow() }
        function onContentHeightChanged() { root.follow() }
        function onHeightChanged() { root.follow() }
    }
    onRowsHeightChanged: follow()
    Component.onCompleted: follow()

    GridView {
        id: grid
        // Each cell carries the column spacing at its right, so the view reaches past the grid's
        // right edge by one spacing and the last column ends flush with it.
        width: root.width + root.columnSpacing
        height: root.scrolls ? root.height
              : root.scroll ? Math.min(root.rowsHeight, root.scroll.height)
              : root.rowsHeight
        y: root.scrolls ? 0 : root.bandTop
        contentY: root.scrolls ? 0 : root.bandTop
        model: root.model
        cellWidth: root.cardWidth + root.columnSpacing
        cellHeight: root.cellHeight
        interactive: root.scrolls
        boundsBehavior: Flickable.StopAtBounds
        boundsMovement: Flickable.StopAtBounds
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
