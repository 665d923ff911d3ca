import QtQuick
import Velmora.Browse
import Velmora.Style as Style

// One shelf of a route's presentation: a scrolling row of cards, or on the favourites page its
// title over a grid of all its items.
Item {
    id: section
    property string shelfID
    property string shelfTitle
    // A CatalogItemListModel of the shelf's items.
    property var shelfItems
    property bool asGrid: false
    // The scroll area: a row of cards is built once it comes near the visible band.
    property Flickable scroll
    // Whether what lies above the shelf is settled as it is made (see LazySection).
    property bool settledAbove: false

    implicitHeight: loader.implicitHeight
    height: implicitHeight

    LazySection {
        id: loader
        width: section.width
        scroll: section.scroll
        settledAbove: section.settledAbove
        // A shelf's title and one row of 142 point posters with their texts.
        estimatedHeight: 310
        // A favourites grid is built at once: its height depends on its items.
        reached: section.asGrid
        sourceComponent: section.asGrid ? gridShelf : rowShelf
    }

    Component {
        id: rowShelf
        ContentShelf {
            objectName: "shelf_" + section.shelfTitle
            title: section.shelfTitle
            items: section.shelfItems
        }
    }

    Component {
        id: gridShelf
        Column {
            objectName: "shelf_" + section.shelfTitle
            spacing: 12
            Text {
                width: parent.width
                text: section.shelfTitle
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 21
                font.weight: Font.DemiBold
                font.letterSpacing: -0.45
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            PosterGrid {
                width: parent.width
                model: section.shelfItems
                scroll: section.scroll
                channels: section.shelfID === "live"
            }
        }
    }
}
