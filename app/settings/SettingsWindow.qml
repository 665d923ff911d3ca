import QtQuick
import QtQuick.Window

// The settings window: one fixed-size page, dark like the main window.
Window {
    id: window
    objectName: "settingsWindow"
    title: "Ayarlar"
    width: 450
    height: 396 + view.messageHeight
    minimumWidth: 450
    maximumWidth: 450
    minimumHeight: height
    maximumHeight: height
    color: "#100f11"

    SettingsView {
        id: view
        anchors.fill: parent
    }

    // A settings window closes like a dialog: Esc, or the desktop's close-window keys.
    Shortcut {
        sequences: ["Esc", StandardKey.Close]
        onActivated: window.close()
    }
}
