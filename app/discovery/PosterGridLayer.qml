import QtQuick
import QtQuick.Controls
import QtQuick.Window
import Velmora.Browse
import Velmora.Components
import Velmora.Discovery
import Velmora.Style as Style

// What a person does with a poster grid whose rows are drawn as one picture each. One card
// item, moved to the card under the pointer or holding the keyboard focus and bound to that
// card's model row, plays the poster sound, fades the play overlay in, shows the focus ring
// and carries the options button; handlers over the whole grid answer the other cards' clicks
// and every card's secondary click. Tab walks each card and its options button in the model's
// order and leaves the grid at its ends. The grid places it over its rows, in their
// coordinates.
Item {
    id: surface
    property var model
    property int count: 0
    property int columns: 1
    property real cardWidth: 0
    // From one card's left edge to the next one's, and from one row's top to the next one's.
    property real cellWidth: 0
    property real cellHeight: 0
    property real rowSpacing: 0
    // The band of rows on screen, for where Tab enters the grid.
    property real visibleTop: 0
    property real visibleHeight: 0
    // The grid's rows: the menu closes once the row it was opened on is handed on.
    property RecyclingGrid rowItems

    signal play(int index)
    signal inspect(int index)
    signal toggleFavorite(int index)
    // The frame of the card the keyboard focus reached, to be brought into view.
    signal reveal(rect frame)

    readonly property real cardHeight: cellHeight - rowSpacing
    // The card under the pointer, else -1.
    readonly property int hoveredIndex: pointer.hovered
                                        ? cardAt(pointer.point.position.x, pointer.point.position.y)
                                        : -1
    // The card holding the keyboard focus (or about to), else -1.
    property int focusIndex: -1
    readonly property bool holdsFocus: card.activeFocus || options.activeFocus
    // The card the layer stands over: the focused one, else the hovered one, else where it was.
    property int cardIndex: 0
    // The menu open on a card, its card and the row item that showed the card then.
    property QtObject openedMenu: null
    property int menuIndex: -1
    property Item menuRow: null
    // The card item, for tests.
    readonly property Item cardItem: card
    // Set while the layer moves the focus itself, from card to card.
    property bool walking: false

    // A card's left edge: a row's picture places each card at a whole pixel.
    function cardLeft(column) {
        const ratio = Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1
        return Math.round(column * cellWidth * ratio) / ratio
    }
    function frameOf(index) {
        return Qt.rect(cardLeft(index % columns), Math.floor(index / columns) * cellHeight,
                       cardWidth, cardHeight)
    }
    // How tall a card is drawn (its caption's lines vary): its options button sits at that
    // bottom. The cell's height for a card whose row is not bound.
    // The row item that shows a card, if its row is bound.
    function rowItemOf(index) {
        return rowItems ? rowItems.itemAtIndex(Math.floor(index / columns)) : null
    }
    function drawnHeightOf(index) {
        const row = rowItemOf(index)
        const drawn = row && row.cardHeight ? row.cardHeight(index % columns) : 0
        return drawn > 0 ? Math.min(drawn, cardHeight) : cardHeight
    }
    // How tall the card the layer stands over is drawn, measured again once its row is bound,
    // handed on or its data changes.
    property real drawnHeight: cardHeight
    property Item measuredRow: null
    function measure() {
        measuredRow = rowItemOf(cardIndex)
        drawnHeight = drawnHeightOf(cardIndex)
    }
    onCardIndexChanged: measure()
    onCardWidthChanged: measure()
    onCardHeightChanged: measure()
    Connections {
        target: surface.rowItems
        function onCellsBound() {
            if (surface.rowItemOf(surface.cardIndex) !== surface.measuredRow) surface.measure()
        }
    }
    Connections {
        target: shown
        function onValuesChanged() { surface.measure() }
    }
    // The card at a point of the grid, else -1 (the gaps between cards are none).
    function cardAt(x, y) {
        if (x < 0 || y < 0 || cellWidth <= 0 || cellHeight <= 0) return -1
        const row = Math.floor(y / cellHeight)
        let column = Math.floor(x / cellWidth)
        // A left edge rounded down starts its card up to half a pixel before its cell.
        if (column + 1 < columns && x >= cardLeft(column + 1)) ++column
        if (column >= columns || y - row * cellHeight >= cardHeight) return -1
        if (x < cardLeft(column) || x >= cardLeft(column) + cardWidth) return -1
        const index = row * columns + column
        return index < count ? index : -1
    }
    function bandCard(last) {
        const rows = Math.ceil(count / columns)
        if (rows === 0) return -1
        if (!last) return Math.max(0, Math.min(rows - 1, Math.floor(visibleTop / cellHeight))) * columns
        const row = Math.max(0, Math.min(rows - 1, Math.ceil((visibleTop + visibleHeight) / cellHeight) - 1))
        return Math.min(count - 1, row * columns + columns - 1)
    }

    function place() {
        const index = focusIndex >= 0 ? focusIndex : hoveredIndex >= 0 ? hoveredIndex : cardIndex
        cardIndex = Math.max(0, Math.min(index, count - 1))
    }
    onCountChanged: place()
    onHoveredIndexChanged: {
        place()
        if (hoveredIndex >= 0) PosterSound.play(rows.data(hoveredIndex, "soundKey") ?? "")
    }

    // Moves the keyboard focus to another card's item or options button.
    function walkTo(index, target, reason) {
        walking = true
        focusIndex = index
        place()
        target.forceActiveFocus(reason)
        walking = false
    }
    // The focus reached the layer: from outside the grid, Tab enters at the first card of the
    // band and Backtab at the last one's options button.
    function focusArrived(target) {
        if (!walking) {
            if (target === card && card.focusReason === Qt.TabFocusReason) focusIndex = bandCard(false)
            else if (target === options && options.focusReason === Qt.BacktabFocusReason) focusIndex = bandCard(true)
            else focusIndex = cardIndex
            place()
        }
        surface.reveal(frameOf(cardIndex))
        if (target === card) PosterSound.play(card.soundKey)
    }
    onHoldsFocusChanged: if (!holdsFocus) Qt.callLater(focusLeft)
    // A window that is no longer active keeps its focus item for when it is again.
    readonly property bool windowActive: Window.active
    onWindowActiveChanged: if (windowActive && !holdsFocus) focusLeft()
    function focusLeft() {
        if (holdsFocus || walking || !windowActive) return
        focusIndex = -1
        place()
    }

    function openMenu(index, x, y) {
        closeMenu()
        const menu = menuComponent.createObject(surface, {
            favorite: rows.data(index, "favorite") === true, row: index
        })
        menu.popup(surface, x, y)
        openedMenu = menu
        menuIndex = index
        menuRow = rowItemOf(index)
    }
    function closeMenu() {
        if (openedMenu) openedMenu.close()
        openedMenu = null
        menuRow = null
        menuIndex = -1
    }
    // The menu acts on the card it was opened for, and closes once that card may be another.
    onModelChanged: closeMenu()
    onColumnsChanged: {
        closeMenu()
        measure()
    }
    Connections {
        target: surface.menuRow
        ignoreUnknownSignals: true
        function onIndexChanged() { surface.closeMenu() }
        function onVisibleChanged() { surface.closeMenu() }
    }
    Connections {
        target: rows
        function onRestructured() { surface.closeMenu() }
    }
    Component {
        id: menuComponent
        ItemMenu {
            property int row: -1
            onPlay: surface.play(row)
            onInspect: surface.inspect(row)
            onToggleFavorite: surface.toggleFavorite(row)
        }
    }

    // Reads other cards' roles (sound, kind, favourite) for the handlers.
    ModelRow {
        id: rows
        model: surface.model
    }
    ModelRow {
        id: shown
        model: surface.model
        index: surface.cardIndex
        roles: ["title", "kind", "favorite", "soundKey"]
    }

    HoverHandler { id: pointer }
    // A card the layer does not stand over (the focus holds it elsewhere) still plays, and
    // its options button still opens the menu under itself.
    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: (eventPoint) => {
            const x = eventPoint.position.x
            const y = eventPoint.position.y
            const index = surface.cardAt(x, y)
            if (index < 0 || index === surface.cardIndex) return
            const frame = surface.frameOf(index)
            const optionsLeft = frame.x + frame.width - options.width
            const bottom = frame.y + surface.drawnHeightOf(index)
            if (x >= optionsLeft && y >= bottom - options.height && y < bottom)
                surface.openMenu(index, optionsLeft, bottom)
            else
                surface.play(index)
        }
    }
    // The context menu on a secondary click anywhere on a card.
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: (eventPoint) => {
            const index = surface.cardAt(eventPoint.position.x, eventPoint.position.y)
            if (index >= 0) surface.openMenu(index, eventPoint.position.x, eventPoint.position.y)
        }
    }

    // A hovered card while the focused card holds the layer.
    Rectangle {
        objectName: "playOverlay"
        readonly property bool wanted: surface.hoveredIndex >= 0 && surface.hoveredIndex !== surface.cardIndex
        readonly property rect frame: surface.frameOf(Math.max(0, surface.hoveredIndex))
        x: frame.x
        y: frame.y
        width: frame.width
        height: Math.round(width / BrowseFormat.artworkAspect(rows.data(Math.max(0, surface.hoveredIndex), "kind") ?? "movie"))
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.2)
        opacity: wanted ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !BrowseMotion.reduceMotion
            NumberAnimation { duration: BrowseMotion.highlightDuration; easing.type: Easing.OutQuad }
        }
        PlaySymbol {}
    }

    // The overlay of the card the layer just left, fading out.
    Rectangle {
        id: leaving
        objectName: "playOverlay"
        radius: 8
        color: Qt.rgba(0, 0, 0, 0.2)
        opacity: 0
        visible: opacity > 0
        NumberAnimation {
            id: leavingFade
            target: leaving
            property: "opacity"
            to: 0
            duration: BrowseMotion.highlightDuration
            easing.type: Easing.OutQuad
        }
        PlaySymbol {}
    }

    component PlaySymbol: Rectangle {
        anchors.centerIn: parent
        width: 44
        height: 44
        radius: 22
        color: Qt.rgba(0, 0, 0, 0.65)
        SymbolIcon {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: 1
            name: "play.fill"
            tone: "text"
            size: 19
        }
    }

    AbstractButton {
        id: card
        readonly property int index: surface.cardIndex
        readonly property string title: shown.values.title ?? ""
        readonly property string kind: shown.values.kind ?? "movie"
        readonly property string soundKey: shown.values.soundKey ?? ""
        readonly property bool highlighted: surface.hoveredIndex === index || activeFocus
        readonly property rect frame: surface.frameOf(index)

        objectName: title
        visible: surface.count > 0
        x: frame.x
        y: frame.y
        width: frame.width
        height: frame.height
        focusPolicy: Qt.TabFocus
        padding: 0
        background: null
        Accessible.role: Accessible.Button
        Accessible.name: title
        Accessible.description: "İzlemeye başla"

        onClicked: surface.play(index)
        Keys.onReturnPressed: surface.play(index)
        Keys.onEnterPressed: surface.play(index)
        Keys.onTabPressed: surface.walkTo(index, options, Qt.TabFocusReason)
        Keys.onBacktabPressed: (event) => {
            if (index > 0) surface.walkTo(index - 1, options, Qt.BacktabFocusReason)
            else event.accepted = false
        }
        onActiveFocusChanged: if (activeFocus) surface.focusArrived(card)

        // Each card it moves to fades in from nothing, as a card of its own would, while the
        // card it left fades out.
        property int lastIndex: 0
        onIndexChanged: {
            fader.stop()
            if (overlay.opacity > 0 && !BrowseMotion.reduceMotion) {
                const left = surface.frameOf(lastIndex)
                leaving.x = left.x
                leaving.y = left.y
                leaving.width = left.width
                leaving.height = Math.round(left.width / BrowseFormat.artworkAspect(rows.data(lastIndex, "kind") ?? "movie"))
                leavingFade.from = overlay.opacity
                leavingFade.restart()
            }
            overlay.opacity = 0
            lastIndex = index
            fade()
        }
        onHighlightedChanged: fade()
        function fade() {
            fader.stop()
            const to = highlighted ? 1 : 0
            if (BrowseMotion.reduceMotion) {
                overlay.opacity = to
                return
            }
            fader.from = overlay.opacity
            fader.to = to
            fader.start()
        }

        Item {
            id: block
            width: card.width
            height: Math.round(width / BrowseFormat.artworkAspect(card.kind))
            Rectangle {
                id: overlay
                objectName: "playOverlay"
                anchors.fill: parent
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.2)
                opacity: 0
                visible: opacity > 0
                NumberAnimation {
                    id: fader
                    target: overlay
                    property: "opacity"
                    duration: BrowseMotion.highlightDuration
                    easing.type: Easing.OutQuad
                }
                PlaySymbol {}
            }
            FocusRing {
                objectName: "focusRing"
                visible: card.visualFocus
                cornerRadius: 8
            }
        }

        AbstractButton {
            id: options
            objectName: card.title + " seçenekleri"
            anchors.right: parent.right
            y: surface.drawnHeight - height
            width: 22
            height: 25
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.name: objectName
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "İçerik seçenekleri"
            // Its symbol is drawn in the row's picture under it.
            contentItem: null
            background: Rectangle {
                radius: 5
                color: Style.Palette.text
                opacity: 0.1
                visible: options.hovered || options.visualFocus
            }
            onClicked: {
                const at = options.mapToItem(surface, 0, options.height)
                surface.openMenu(card.index, at.x, at.y)
            }
            Keys.onReturnPressed: clicked()
            Keys.onTabPressed: (event) => {
                if (card.index < surface.count - 1) surface.walkTo(card.index + 1, card, Qt.TabFocusReason)
                else event.accepted = false
            }
            Keys.onBacktabPressed: surface.walkTo(card.index, card, Qt.BacktabFocusReason)
            onActiveFocusChanged: if (activeFocus) surface.focusArrived(options)
        }
    }
}
