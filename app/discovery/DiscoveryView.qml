import QtQuick
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// The screen of every catalogue route (home, live, movies, series, favourites): the header over
// one vertical scroll area. The scroll area stays across scroll keys (route, country, category,
// trimmed query, page, source scope): a new key swaps the lists under its sections and restores
// that state's own saved offset once, so a route switch rebinds cards instead of making them.
// The category picker is this screen's sheet, compiled and built when it is first asked for.
Rectangle {
    id: view
    objectName: "discoveryView"
    color: Style.Palette.background

    // The route's title, as the header shows it.
    readonly property string title: AppStore.routeTitle(AppStore.route)
    // Whether the category picker sheet is shown.
    property bool showCategories: false
    // Whether the route shows its settled content: its catalogue loaded, the current page's
    // answer in, the presentation of those items published (or, on the home page, the page
    // kept from the last start while its catalogues load), and something to show (the
    // start-up measurement waits for this frame).
    readonly property bool contentReady: AppStore.hasSession && !AppStore.gridPending
        && (AppStore.routeShowsStoredPage || (!AppStore.routeLoading && AppStore.routePresented))
        && ["browse", "live", "search"].indexOf(AppStore.discoveryContent) >= 0

    StartTraceMark { what: "discovery header" }
    DiscoveryHeader {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 26
        anchors.rightMargin: 26
        anchors.topMargin: 24
        onCategoriesRequested: view.showCategories = true
    }

    StartTraceMark { what: "discovery scroll" }
    DiscoveryScroll {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.topMargin: 6
        key: AppStore.scrollIdentity
    }

    StartTraceMark { what: "category picker loader" }
    // By its address, so that the sheet (a popup, its search field and list) is compiled only
    // when it is first asked for rather than with the shell.
    OnDemandLoader {
        wanted: view.showCategories
        address: "qrc:/Velmora/Discovery/CategoryPicker.qml"
        properties: ({ objectName: "categoryPicker", shown: true })
        onLoaded: {
            item.shown = Qt.binding(() => view.showCategories)
            item.dismissed.connect(() => { view.showCategories = false })
        }
    }
}
