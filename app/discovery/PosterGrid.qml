import QtQuick
import Velmora.App
import Velmora.Browse
import Velmora.Discovery
import Velmora.Style as Style

// Poster cards in adaptive columns (128 to 185 points wide, 16 apart; rows 20 apart).
// Inside the screen (`scroll` set) the grid takes the height of all its rows, but only the
// cards of the band the scroll area shows exist (handed on to the rows that come in as rows
// leave). With `scrolls` it fills its height and scrolls itself.
Item {
    id: root
    // A CatalogItemListModel.
    property var model
    property bool scrolls: false
    // Only channels: cells of the logo's height.
    property bool channels: false
    // The discovery scroll area this grid lies in, if any.
    property Flickable scroll
    // What scrolls the grid's rows: its own area with `scrolls`, else an area that never moves.
    readonly property alias view: area
    // The cells, for tests: itemAtIndex() and pooledCount().
    readonly property alias cells: cells
    readonly property real cardWidth: DiscoveryLayout.posterWidth(width)
    readonly property real columnSpacing: 16
    readonly property real rowSpacing: 20
    readonly property int columns: DiscoveryLayout.posterColumns(width)
    readonly property real cellHeight: DiscoveryLayout.posterCellHeight(cardWidth, channels) + rowSpacing
    readonly property int count: model ? model.count : 0
    readonly property real rowsHeight: Math.ceil(count / columns) * cellHeight
    // The band of rows on screen, in the grid's own coordinates.
    readonly property real bandHeight: scroll ? Math.min(rowsHeight, scroll.height) : rowsHeight
    property real bandTop: 0

    implicitHeight: scrolls ? 0 : Math.max(0, rowsHeight - rowSpacing)

    function follow() {
        if (!scroll || scrolls) return
        const top = root.mapToItem(scroll.contentItem, 0, 0).y
        bandTop = Math.max(0, Math.min(scroll.contentY - top, rowsHeight - bandHeight))
    }
    Connections {
        target: root.scroll
        function onContentYChanged() { root.follow() }
        function onContentHeightChanged() { root.follow() }
        function onHeightChanged() { root.follow() }
    }
    onRowsHeightChanged: follow()
    Component.onCompleted: follow()

    Flickable {
        id: area
        // Each cell carries the column spacing at its right, so the cells reach past the grid's
        // right edge by one spacing and the last column ends flush with it.
        width: root.width + root.columnSpacing
        height: root.scrolls ? root.height : root.rowsHeight
        contentWidth: width
        contentHeight: root.rowsHeight
        interactive: root.scrolls
        boundsBehavior: Flickable.StopAtBounds
        boundsMovement: Flickable.StopAtBounds
        clip: root.scrolls

        RecyclingGrid {
            id: cells
            width: area.width
            height: root.rowsHeight
            model: root.model
            columns: root.columns
            cellWidth: root.cardWidth + root.columnSpacing
            cellHeight: root.cellHeight
            visibleTop: root.scrolls ? area.contentY : root.bandTop
            visibleHeight: root.scrolls ? area.height : root.bandHeight
            // Scrolling binds the next rows' cards a few a frame before they come in.
            bufferRows: 2
            roles: ["kind", "title", "artworkURL", "metadataLine", "favorite", "soundKey"]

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
}
