pragma Singleton
import QtQuick

// The sidebar's symbol for each route (titles come from the store).
QtObject {
    readonly property var symbols: ({
        "home": "house",
        "live": "tv",
        "movies": "film",
        "series": "play.rectangle.on.rectangle",
        "favorites": "heart",
        "account": "person.crop.circle"
    })
}
