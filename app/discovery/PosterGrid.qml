import QtQuick
import Velmora.App
import Velmora.Browse
import Velmora.Components
import Velmora.Discovery
import Velmora.Style as Style

// Poster cards in adaptive columns (128 to 185 points wide, 16 apart; rows 20 apart).
// Inside the screen (`scroll` set) the grid takes the height of all its rows, but only the
// cards of the band the scroll area shows exist (handed on to the rows that come in as rows
// leave). With `scrolls` it fills its height and scrolls itself.
//
// A grid of posters only draws each row as one picture (PosterRow) and stands one layer of
// interaction over the card under the pointer or the keyboard focus. Logo tiles are items of
// their own, so a grid holding channels keeps a card item for every cell.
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
    // The cells (the rows, with `drawsRows`), for tests: itemAtIndex() and pooledCount().
    readonly property alias cells: cells
    // The layer over the drawn rows' cards, if they are drawn.
    readonly property alias cardLayer: layerLoader.item
    readonly property bool drawsRows: !channels && facts.revision >= 0 && facts.countWhere("kind", "live") === 0
    readonly property real cardWidth: DiscoveryLayout.posterWidth(width)
    readonly property real columnSpacing: 16
    readonly property real rowSpacing: 20
    readonly property int columns: DiscoveryLayout.posterColumns(width)
    readonly property real cellHeight: DiscoveryLayout.posterCellHeight(cardWidth, channels) + rowSpacing
    readonly property int count: cells.count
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

    ModelRow { id: facts; model: root.model }

    // Scrolls just far enough to show a card's frame (in the rows' coordinates), as the
    // keyboard focus moves to it.
    function reveal(frame) {
        const margin = 16
        const flick = scrolls ? area : scroll
        if (!flick) return
        const top = cells.mapToItem(flick.contentItem, 0, frame.y).y
        let y = flick.contentY
        if (top - margin < y) y = top - margin
        else if (top + frame.height + margin > y + flick.height) y = top + frame.height + margin - flick.height
        y = Math.max(0, Math.min(y, flick.contentHeight - flick.height))
        if (y !== flick.contentY) flick.contentY = y
    }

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
            // Scrolling binds the next rows' cards a few a frame before they come in; drawn
            // rows one more, so that their workers' pictures are ready before they show.
            bufferRows: root.drawsRows ? 3 : 2
            wholeRows: root.drawsRows
            // The focused card's row stays while the focus is on it.
            keptIndex: root.cardLayer && root.cardLayer.focusIndex >= 0
                       ? Math.floor(root.cardLayer.focusIndex / root.columns) : -1
            roles: root.drawsRows ? [] : ["kind", "title", "artworkURL", "metadataLine", "favorite", "soundKey"]
            delegate: root.drawsRows ? rowDelegate : cardDelegate
        }

        Loader {
            id: layerLoader
            active: root.drawsRows
            width: cells.width
            height: cells.height
            sourceComponent: PosterGridLayer {
                model: root.model
                count: root.count
                columns: root.columns
                cardWidth: root.cardWidth
                cellWidth: root.cardWidth + root.columnSpacing
                cellHeight: root.cellHeight
                rowSpacing: root.rowSpacing
                visibleTop: cells.visibleTop
                visibleHeight: cells.visibleHeight
                rowItems: cells
                onPlay: (index) => AppStore.playRow(root.model, index)
                onInspect: (index) => AppStore.inspectRow(root.model, index)
                onToggleFavorite: (index) => AppStore.toggleFavoriteRow(root.model, index)
                onReveal: (frame) => root.reveal(frame)
            }
        }
    }

    Component {
        id: rowDelegate
        PosterRow {
            width: root.columns * (root.cardWidth + root.columnSpacing) - root.columnSpacing
            height: root.cellHeight - root.rowSpacing
            model: root.model
            columns: root.columns
            cardWidth: root.cardWidth
            cellWidth: root.cardWidth + root.columnSpacing
            surround: Style.Palette.background
            placeholderColor: Style.Palette.surface
            titleColor: Style.Palette.text
            detailColor: Style.Palette.secondaryText
            symbol: Resources.icon("ellipsis", "secondary")
        }
    }

    Component {
        id: cardDelegate
        PosterCard {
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
