pragma Singleton
import QtQuick

// The application's colours: every screen takes its colours from here.
QtObject {
    readonly property color background: Qt.rgba(16 / 255, 15 / 255, 17 / 255, 1)
    readonly property color surface: Qt.rgba(28 / 255, 26 / 255, 29 / 255, 1)
    readonly property color raised: Qt.rgba(40 / 255, 37 / 255, 41 / 255, 1)
    readonly property color hairline: Qt.rgba(1, 1, 1, 0.12)
    readonly property color accent: Qt.rgba(255 / 255, 82 / 255, 97 / 255, 1)
    readonly property color accentStrong: Qt.rgba(189 / 255, 38 / 255, 60 / 255, 1)
    readonly property color text: Qt.rgba(249 / 255, 246 / 255, 243 / 255, 1)
    readonly property color secondaryText: Qt.rgba(184 / 255, 177 / 255, 182 / 255, 1)
    // The sidebar sits a shade above the page.
    readonly property color sidebar: Qt.rgba(21 / 255, 19 / 255, 22 / 255, 1)
}
