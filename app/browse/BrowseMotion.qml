pragma Singleton
import QtQuick
import Velmora.Browse
import Velmora.App

// How the browsing components animate: highlight changes ease out over 0.15 s, or happen at
// once while the application's reduce-motion setting is on.
QtObject {
    readonly property bool reduceMotion: typeof AppSettings.reduceMotion === "boolean"
                                         ? AppSettings.reduceMotion : false
    readonly property int highlightDuration: reduceMotion ? 0 : 150
}
