import QtQuick
import QtQuick.Templates as T
import Velmora.App
import Velmora.Components
import Velmora.Style as Style
// Not used here: the modules a restored session's shell imports. The shell is compiled next on
// the loader thread while this thread makes the window; each first import of a module waits
// for this thread, so they are imported now, while it only waits for this compile.
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Artwork
import Velmora.Browse
import Velmora.Discovery

// The one main window: the root view under the menu bar. There is no command for a second
// window; closing this one ends the application (the settings window is its transient).
// Built on the controls' templates alone: the first frame does not wait for a style to load.
T.ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Velmora Pro"
    width: 1280
    height: 800 + menuBar.implicitHeight
    minimumWidth: 900
    minimumHeight: 620 + menuBar.implicitHeight
    color: Style.Palette.background
    // What a style would give every control inside: the application's font.
    font: Qt.application.font

    readonly property bool browsing: AppStore.hasSession && !AppStore.showWelcome

    // Set by the update command; the sheet clears it when it closes.
    property bool updateShown: false

    function showSettings() {
        settingsWindow.active = true
        const settings = settingsWindow.item
        settings.show()
        settings.raise()
        settings.requestActivate()
    }

    menuBar: AppMenuBar {
        id: bar
        objectName: "menuBar"
        // Full screen is the player's alone; the menus' shortcuts still work.
        visible: window.visibility !== Window.FullScreen
        AppMenu {
            objectName: "applicationMenu"
            title: "Velmora Pro"
            T.Action {
                objectName: "settingsAction"
                text: "Ayarlar…"
                shortcut: "Ctrl+,"
                onTriggered: window.showSettings()
            }
            T.Action {
                objectName: "checkForUpdatesAction"
                text: "Güncellemeleri denetle…"
                onTriggered: window.updateShown = true
            }
            AppMenuSeparator {}
            T.Action {
                objectName: "quitAction"
                text: "Çık"
                shortcut: "Ctrl+Q"
                onTriggered: window.close()
            }
        }

        AppMenu {
            objectName: "contentMenu"
            title: "İçerikler"
            T.Action {
                objectName: "searchAction"
                text: "Ara"
                shortcut: "Ctrl+F"
                enabled: window.browsing
                onTriggered: AppStore.showSearch = true
            }
            AppMenuSeparator {}
            T.Action {
                objectName: "routeAction_home"
                text: AppStore.routeTitle("home")
                shortcut: "Ctrl+1"
                enabled: window.browsing
                onTriggered: AppStore.selectRoute("home")
            }
            T.Action {
                objectName: "routeAction_live"
                text: AppStore.routeTitle("live")
                shortcut: "Ctrl+2"
                enabled: window.browsing
                onTriggered: AppStore.selectRoute("live")
            }
            T.Action {
                objectName: "routeAction_movies"
                text: AppStore.routeTitle("movies")
                shortcut: "Ctrl+3"
                enabled: window.browsing
                onTriggered: AppStore.selectRoute("movies")
            }
            T.Action {
                objectName: "routeAction_series"
                text: AppStore.routeTitle("series")
                shortcut: "Ctrl+4"
                enabled: window.browsing
                onTriggered: AppStore.selectRoute("series")
            }
            T.Action {
                objectName: "routeAction_favorites"
                text: AppStore.routeTitle("favorites")
                shortcut: "Ctrl+5"
                enabled: window.browsing
                onTriggered: AppStore.selectRoute("favorites")
            }
            T.Action {
                objectName: "routeAction_account"
                text: AppStore.routeTitle("account")
                shortcut: "Ctrl+6"
                enabled: window.browsing
                onTriggered: AppStore.selectRoute("account")
            }
            AppMenuSeparator {}
            T.Action {
                objectName: "reloadAction"
                text: "İçerikleri yenile"
                shortcut: "Ctrl+R"
                enabled: AppStore.hasSession
                onTriggered: AppStore.reloadCatalogs()
            }
        }

        AppMenu {
            objectName: "helpMenu"
            title: "Yardım"
            T.Action {
                objectName: "supportAction"
                text: "Velmora Destek"
                onTriggered: AppStore.openContactPage()
            }
        }
    }

    RootView {
        anchors.fill: parent
    }

    // The sheet and the settings window are built the first time they are wanted.
    OnDemandLoader {
        wanted: window.updateShown
        address: "qrc:/Velmora/Update/UpdateSheet.qml"
        properties: ({ shown: true })
        onLoaded: {
            item.shown = Qt.binding(() => window.updateShown)
            item.dismissed.connect(() => { window.updateShown = false })
        }
    }

    // By its address, so that it is compiled when first shown; the loader makes it transient
    // for this window.
    Loader {
        id: settingsWindow
        active: false
        source: "qrc:/Velmora/Settings/SettingsWindow.qml"
    }
}
