import QtQuick
import QtQuick.Window

// The settings window: one fixed-size page, dark like the main window.
Window {
    id: window
    objectName: "settingsWindow"
    title: "Ayarlar"
    width: 450
    height: 396
    minimumWidth: 450
    maximumWidth: 450
    minimumHeight: 396
    maximumHeight: 396
    color: "#100f11"

    SettingsView {
        anchors.fill: parent
    }
}
