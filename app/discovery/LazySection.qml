import QtQuick

// A part of the scroll area that is built only once it comes near the visible band (within a
// viewport below it), so a route with many shelves builds the cards on screen first. Until
// then it holds its estimated height; once built it stays.
Item {
    id: section
    // The discovery scroll area (a Flickable) this part lies in.
    property Flickable scroll
    property real estimatedHeight: 300
    property alias sourceComponent: loader.sourceComponent
    readonly property alias item: loader.item
    property bool reached: false
    // Whether what lies above it in the content is settled as it is made: then it is judged
    // at once, and a part made near the band is built in the same turn (the next frame never
    // shows its place empty). Otherwise, the content above still changing (a grid refilled
    // on a route switch) would make it look nearer than it is.
    property bool settledAbove: false
    // Built ahead in the window's idle time while not yet reached (hidden until it has
    // content); finished at once when it is reached before that.
    property bool prebuild: false

    implicitHeight: loader.item ? loader.item.implicitHeight : estimatedHeight
    height: implicitHeight

    // `place`: the scroll area lays its content out first. A section made while the content
    // above it changes (the lists refilled on a route switch) is placed by the positioners
    // only at the next frame, and would be taken for near the band from a place it no longer
    // has.
    // Only a part placed in the scroll area's content has a place to judge by. The walk up is
    // written out here: a call made later (Qt.callLater) can reach a section already being
    // destroyed, whose own QML functions can no longer be called.
    function check(place) {
        if (reached || !scroll || !visible) return
        let up = section.parent
        while (up && up !== scroll.contentItem) up = up.parent
        if (!up) return
        if (place && typeof scroll.place === "function") scroll.place()
        const top = section.mapToItem(scroll.contentItem, 0, 0).y
        if (top < scroll.contentY + 2 * scroll.height) reached = true
    }

    Connections {
        target: section.scroll
        function onContentYChanged() { section.check() }
        function onHeightChanged() { section.check() }
    }
    onYChanged: check()
    onVisibleChanged: check()
    Component.onCompleted: {
        if (settledAbove) check(true)
        Qt.callLater(check, true)
    }

    Loader {
        id: loader
        width: section.width
        active: section.reached || section.prebuild
        asynchronous: section.prebuild && !section.reached
    }
}
