import QtQuick
import QtQuick.Controls
import Velmora.App
import Velmora.Browse
import Velmora.Components
import Velmora.Style as Style

// The scroll area of the current scroll key: the route's content top to bottom. Each new key
// starts at the top and, once laid out, scrolls to the offset saved for it (kept inside the
// content); every scroll saves the offset under the key shown. The store publishes a new key
// only after it refilled the lists, so what the old content reports while it is replaced goes
// under the old key, which the store ignores.
Flickable {
    id: area
    objectName: "discoveryScroll"
    // The scroll key of the content shown.
    required property string key
    // Until the saved offset was applied, layout changes try again.
    property bool restoring: true
    // Whether the area was ever on screen. The content is made only then: a screen built
    // hidden (the navigation shell, in slices) makes its content once it is shown, in the same
    // turn, rather than paying for every content item's change of visibility then.
    property bool shown: false
    onVisibleChanged: if (visible) shown = true

    onKeyChanged: {
        restoring = true
        cancelFlick()
        contentY = 0
        Qt.callLater(restore)
    }

    contentWidth: width
    contentHeight: content.implicitHeight + 16 + 40
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    pixelAligned: true
    ScrollBar.vertical: ScrollBar {
        objectName: "discoveryScrollBar"
        policy: area.contentHeight > area.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    }

    function restore() {
        if (!restoring) return
        const saved = AppStore.savedScrollOffset()
        if (!(saved > 0)) {
            restoring = false
            return
        }
        const limit = Math.max(0, contentHeight - height)
        contentY = Math.min(saved, limit)
        // Content that is still growing (a page arriving) may allow the rest later.
        if (limit >= saved) restoring = false
    }
    Component.onCompleted: {
        if (visible) shown = true
        Qt.callLater(restore)
    }

    // Lays the content out now rather than at the next frame (the nested columns first), for
    // the parts that are built once they come near the visible band.
    function place() {
        if (main.item && typeof main.item.place === "function") main.item.place()
        content.forceLayout()
    }
    onContentHeightChanged: if (restoring) Qt.callLater(restore)
    onMovementStarted: restoring = false
    onContentYChanged: if (!restoring) AppStore.saveScrollOffset(key, contentY)

    Column {
        id: content
        objectName: "discoveryContent"
        x: 26
        y: 16
        width: area.width - 52
        spacing: 20

        // What shows only now and then is made only then.
        Loader {
            width: parent.width
            active: area.shown && AppStore.error !== ""
            visible: active
            sourceComponent: ErrorBanner {}
        }

        Loader {
            width: parent.width
            active: area.shown && AppStore.continueWatchingItems.count > 0
            visible: active
            sourceComponent: ContentShelf {
                objectName: "continueWatchingShelf"
                title: "İzlemeye devam et"
                items: AppStore.continueWatchingItems
            }
        }

        Loader {
            id: main
            width: parent.width
            active: area.shown
            sourceComponent: {
                switch (AppStore.discoveryContent) {
                case "loading": return loading
                case "empty": return empty
                case "live": return live
                case "search": return search
                case "browse": return browse
                }
                return null
            }
        }
    }

    Component {
        id: loading
        ProgressState { objectName: "loadingState"; text: "İçerikler yükleniyor…" }
    }

    Component {
        id: empty
        EmptyContent {
            objectName: "emptyState"
            readonly property bool favorites: AppStore.route === "favorites"
            icon: favorites ? "heart" : "film"
            title: favorites ? "Listen henüz boş" : "İçerik bulunamadı"
            detail: favorites ? "Film, dizi veya kanaldaki kalbe tıkladığında burada görünür."
                              : "Kataloğu yeniden yüklemeyi deneyebilirsin."
        }
    }

    // The live route: the category chips, then the search's channels or the category's.
    Component {
        id: live
        Column {
            spacing: 16
            LiveCategoryChips { width: parent.width }
            Loader {
                width: parent.width
                sourceComponent: AppStore.browseQuery.trim() !== "" ? search : channels
            }
        }
    }

    Component {
        id: channels
        PagedSection { live: true; scroll: area }
    }

    // Search results: the count over the paged results, once the answer is the current one.
    Component {
        id: search
        Column {
            spacing: 14
            Loader {
                width: parent.width
                active: AppStore.gridPending
                visible: active
                sourceComponent: ProgressState { objectName: "searchingState"; text: "Aranıyor…" }
            }
            Text {
                objectName: "resultCount"
                visible: !AppStore.gridPending && AppStore.resultCountText !== ""
                text: AppStore.resultCountText
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 13
                font.weight: Font.Medium
            }
            PagedSection {
                width: parent.width
                visible: !AppStore.gridPending
                live: AppStore.route === "live"
                scroll: area
            }
        }
    }

    Component {
        id: browse
        Column {
            id: browsing
            spacing: 20
            readonly property bool chosen: AppStore.browseCategory !== ""
            readonly property bool kindRoute: AppStore.route === "movies" || AppStore.route === "series"
            readonly property bool presents: AppStore.heroItems.count > 0 || AppStore.shelves.count > 0

            function place() {
                pages.forceLayout()
                browsing.forceLayout()
            }

            Loader {
                width: parent.width
                active: browsing.chosen && AppStore.gridPending
                visible: active
                sourceComponent: ProgressState {
                    objectName: "categoryPreparingState"
                    text: "Kategori hazırlanıyor…"
                }
            }
            // Films and series list their catalogue first; home and favourites show their first
            // items only while there is no hero or shelf (and home none while its first are
            // built).
            PagedSection {
                id: pages
                width: parent.width
                visible: browsing.kindRoute ? !browsing.chosen || !AppStore.gridPending
                                            : !AppStore.gridPending && (browsing.chosen || !browsing.presents)
                scroll: area
            }
            LazySection {
                width: parent.width
                visible: !browsing.chosen && AppStore.heroItems.count > 0
                scroll: area
                estimatedHeight: 272
                // Made while the route's presentation is still being built: its publish only
                // fills it in.
                prebuild: !browsing.chosen && (browsing.kindRoute || AppStore.route === "home")
                // At the top of the home page: made in the same turn as the shelves below it,
                // so no frame shows them under an empty hero.
                settledAbove: AppStore.route === "home"
                sourceComponent: HeroView {
                    objectName: "heroView"
                    items: AppStore.heroItems
                }
            }
            Repeater {
                model: browsing.chosen ? null : AppStore.shelves
                delegate: ShelfSection {
                    required shelfID
                    required property string title
                    required property var items
                    width: browsing.width
                    shelfTitle: title
                    shelfItems: items
                    asGrid: AppStore.route === "favorites"
                    scroll: area
                    // Above the home page's shelves lies only the hero, made before them.
                    settledAbove: AppStore.route === "home"
                }
            }
        }
    }
}
