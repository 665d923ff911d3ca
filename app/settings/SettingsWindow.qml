import QtQuick
import QtQuick.Window

// The settings window: one fixed-size page, dark like the main window.
Window {
    id: window
    objectName: "settingsWindow"
    title: "Ayarlar"
    width: 450
    height: 365
    minimumWidth: 450
    maximumWidth: 450
    minimumHeight: 365
    maximumHeight: 365
    color: "#100f11"

    SettingsView {
        anchors.fill: parent
    }
}
