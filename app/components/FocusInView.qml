import QtQuick

// Keeps the control that holds the keyboard focus in sight inside a scrolling page: when Tab
// lands on one above or below the visible part, the page scrolls just far enough to show it.
Item {
    id: follower
    required property Flickable flickable
    // Room left between the control and the edge of the view.
    property real margin: 16

    readonly property Item focused: Window.activeFocusItem
    onFocusedChanged: reveal()

    function holds(item) {
        for (let parent = item.parent; parent !== null; parent = parent.parent) {
            if (parent === flickable.contentItem) return true
        }
        return false
    }

    function reveal() {
        const item = focused
        if (item === null || !holds(item)) return
        const top = item.mapToItem(flickable.contentItem, 0, 0).y
        const bottom = top + item.height
        let y = flickable.contentY
        if (top - margin < y) y = top - margin
        else if (bottom + margin > y + flickable.height) y = bottom + margin - flickable.height
        y = Math.max(0, Math.min(y, flickable.contentHeight - flickable.height))
        if (y !== flickable.contentY) flickable.contentY = y
    }
}
