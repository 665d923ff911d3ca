import QtQuick
import Velmora.App
import Velmora.Browse
import Velmora.Discovery

// A page of live channels as channel rows, in as many columns as fit at 340 points or more,
// 24 apart.
Item {
    id: root
    // A CatalogItemListModel of channels.
    property var model
    readonly property real columnSpacing: 24
    readonly property real rowWidth: DiscoveryLayout.channelWidth(width)

    implicitHeight: grid.contentHeight

    GridView {
        id: grid
        width: root.width + root.columnSpacing
        height: contentHeight
        model: root.model
        cellWidth: root.rowWidth + root.columnSpacing
        cellHeight: 66
        interactive: false
        reuseItems: true
        keyNavigationEnabled: false

        delegate: Item {
            id: cell
            required property int index
            required property string title
            required property string artworkURL
            required property string lineupLine
            required property bool favorite
            required property string soundKey
            width: root.rowWidth
            height: grid.cellHeight

            ChannelRow {
                objectName: "channel_" + cell.title
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                title: cell.title
                artworkURL: cell.artworkURL
                lineupLine: cell.lineupLine
                favorite: cell.favorite
                soundKey: cell.soundKey
                onPlay: AppStore.playRow(root.model, cell.index)
                onInspect: AppStore.inspectRow(root.model, cell.index)
                onToggleFavorite: AppStore.toggleFavoriteRow(root.model, cell.index)
            }
        }
    }
}
