import QtQuick

// Builds its component the first time `wanted` turns true and keeps it from then on: the
// start builds only what its first frame shows, and a sheet, once built, keeps its closing
// transition and opens again at once. Given an `address`, the component is also compiled only
// then, with `properties` as its initial values.
Loader {
    property bool wanted: false
    property url address
    property var properties: ({})
    active: false

    function build() {
        if (!wanted || active) return
        if (address.toString() !== "") setSource(address, properties)
        active = true
    }
    onWantedChanged: build()
    Component.onCompleted: build()
}
