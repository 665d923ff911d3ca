import QtQuick
import Velmora.App
import Velmora.Components

// The store's grid page: the pager above and below it when there are two pages or more, and
// the page's items as poster cards (or, on the live route, as channel rows). A page without
// items says so.
Column {
    id: section
    objectName: "pagedSection"
    // Channel rows (the live route) rather than poster cards.
    property bool live: false
    // The discovery scroll area, for the poster grid's visible band.
    property Flickable scroll
    readonly property var items: live ? AppStore.liveRows : AppStore.pagedItems
    readonly property bool paged: AppStore.pageCount >= 2

    spacing: 12

    // The pagers are made only for a grid of two pages or more.
    Loader {
        active: section.paged
        visible: active
        sourceComponent: PagerRow { objectName: "pagerTop" }
    }

    // Made only while the section shows: the home page holds it hidden while its first
    // presentation is built.
    Loader {
        width: parent.width
        active: section.items.count === 0 && section.visible
        visible: active
        sourceComponent: EmptyContent {
            objectName: "noResults"
            icon: "magnifyingglass"
            title: "Sonuç bulunamadı"
            detail: "Başka bir arama veya kategori deneyebilirsin."
        }
    }

    // Once made, a grid stays while its page is empty (another route's, or a search under
    // way): the next page rebinds its cards rather than making them again.
    Loader {
        width: parent.width
        active: !section.live && section.items.count > 0 || item !== null
        visible: !section.live && section.items.count > 0
        sourceComponent: posterGrid
    }

    // The channel rows, by their address so that they are compiled when the live route first
    // shows them rather than with the shell. Their model is the live route's list.
    OnDemandLoader {
        width: parent.width
        wanted: section.live && section.items.count > 0
        visible: section.live && section.items.count > 0
        address: "qrc:/Velmora/Discovery/ChannelGrid.qml"
        properties: ({ objectName: "channelGrid", model: AppStore.liveRows })
    }

    Loader {
        active: section.paged
        visible: active
        sourceComponent: PagerRow { objectName: "pagerBottom" }
    }

    Component {
        id: posterGrid
        PosterGrid {
            objectName: "posterGrid"
            model: section.items
            scroll: section.scroll
            channels: AppStore.gridChannelsOnly
        }
    }
}
