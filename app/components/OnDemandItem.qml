import QtQuick

// Makes `component` inside `container` while `wanted` holds, with no item of its own (an idle
// Loader is an item the scene graph visits on every frame): grids make cards by the dozen,
// and most of their decorations never show. With `keep` the item stays once made and shows
// and hides itself.
QtObject {
    property Item container
    property Component component
    property bool wanted: false
    property bool keep: false
    property Item item: null

    function update() {
        if (wanted && !item && container && component) {
            item = component.createObject(container)
        } else if (!wanted && item && !keep) {
            const gone = item
            item = null
            gone.visible = false
            gone.destroy()
        }
    }
    onWantedChanged: update()
    onContainerChanged: update()
    Component.onCompleted: update()
}
