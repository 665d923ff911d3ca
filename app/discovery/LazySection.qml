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

    implicitHeight: loader.item ? loader.item.implicitHeight : estimatedHeight
    height: implicitHeight

    function check() {
        if (reached || !scroll || !visible) return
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
    Component.onCompleted: Qt.callLater(check)

    Loader {
        id: loader
        width: section.width
        active: section.reached
    }
}
