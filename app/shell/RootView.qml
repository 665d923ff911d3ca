import QtQuick
import Velmora.App
import Velmora.Components
import Velmora.Player
import Velmora.Style as Style

// The main window's content: the sign-in screen, the welcome offer or the navigation shell,
// with the player and the preparing card above them, and the application-wide sheets and
// notice.
Rectangle {
    id: root
    objectName: "rootView"
    color: Style.Palette.background

    readonly property bool preparing: AppStore.preparingPlayback

    Component.onCompleted: {
        // Started first, so that the screen chosen next knows whether a stored session is
        // being brought back. A shell wanted from the start has nothing to replace: it is
        // built at once.
        AppStore.start()
        root.switchScreen()
        shellScreen.asynchronous = true
        if (root.awaitingRestore) root.compileShellAhead()
    }

    // A session being restored most likely wants the shell. Its types (the controls' style
    // among them, the larger part) are compiled on the engine's loader thread while the
    // restore runs and the first frame is drawn; the shell's loader then finds them compiled,
    // or being compiled, rather than starting from nothing once the session is back. Held
    // until the shell is built. Meanwhile, from the first frame on, the fonts the shell and
    // its first page show load their engines on this thread, which would otherwise wait idle.
    property Component shellAhead: null
    function compileShellAhead() {
        if (StartTrace.enabled) StartTrace.mark("shell compile ahead begins")
        shellAhead = Qt.createComponent(root.shellAddress, Component.Asynchronous)
        if (shellAhead.status !== Component.Loading) return
        FontWarmup.startAfterFrame(root.Window.window)
        shellAhead.statusChanged.connect(() => {
            FontWarmup.stop()
            if (StartTrace.enabled) StartTrace.mark("shell compiled ahead")
        })
    }

    // While a stored session is being brought back the window shows its background rather
    // than the sign-in screen, which a returning person would otherwise see for a moment
    // before the shell; a restore that takes longer than a second (a slow network) shows the
    // sign-in screen meanwhile, as before.
    readonly property bool awaitingRestore: AppStore.restoringSession && !restoreGrace.expired
    Timer {
        id: restoreGrace
        property bool expired: false
        interval: 1000
        running: AppStore.restoringSession && !expired
        onTriggered: expired = true
    }

    readonly property url shellAddress: "qrc:/Velmora/Shell/NavigationShell.qml"
    // The screen the session calls for, by its address so that only the one shown is compiled.
    // A change reaches the loaders two event-loop turns later, after the store's own next turn:
    // what the new session starts there (a restored session's catalogue load) is then under way
    // while the screen is built, and a session that goes straight on to the welcome offer
    // builds no shell first.
    readonly property url wantedScreen: !AppStore.hasSession
        ? (root.awaitingRestore ? "" : "qrc:/Velmora/Access/LoginView.qml")
        : AppStore.showWelcome ? "qrc:/Velmora/Access/WelcomeView.qml"
        : root.shellAddress
    onWantedScreenChanged: Qt.callLater(root.switchScreenSoon)
    function switchScreenSoon() {
        Qt.callLater(root.switchScreen)
    }
    function switchScreen() {
        const wanted = root.wantedScreen.toString()
        if (wanted === root.shellAddress.toString()) {
            if (shellScreen.source.toString() === wanted) return  // built, or being built
            if (StartTrace.enabled) StartTrace.mark("screen build begins: " + wanted)
            shellScreen.source = wanted
            return
        }
        if (StartTrace.enabled) StartTrace.mark("screen build begins: " + wanted)
        screen.source = wanted
        // A shell built or still being built goes with the session that wanted it.
        shellScreen.source = ""
        root.shellAhead = null
        FontWarmup.stop()
        if (StartTrace.enabled) StartTrace.mark("screen build ends")
    }

    // The sign-in screen and the welcome offer: small, built at once.
    Loader {
        id: screen
        objectName: "accessScreen"
        anchors.fill: parent
    }

    // The navigation shell, built incubated: in slices with the event loop's other work
    // between them (the catalogue's answers among it). Hidden while it is built, it takes the
    // other screen's place only once it is whole, in one turn: no frame shows it half built,
    // none between the two screens is blank.
    Loader {
        id: shellScreen
        objectName: "shellScreen"
        anchors.fill: parent
        visible: status === Loader.Ready
        onStatusChanged: {
            if (status !== Loader.Ready) return
            screen.source = ""
            root.shellAhead = null
            if (StartTrace.enabled) StartTrace.mark("screen build ends")
        }
    }

    // The player screen of the published playback: a new one for each screen identity (the
    // request's scope and item), kept across renewals of the same request.
    PlayerHost {
        id: playerHost
        store: AppStore
    }

    Loader {
        id: playerLayer
        objectName: "playerLayer"
        anchors.fill: parent
        z: 2
        active: false
        visible: player !== null
        readonly property var player: playerHost.screen
        // By its address, so that the player's screens are compiled with the first playback.
        function rebuild() {
            active = false
            if (player === null) return
            setSource("qrc:/Velmora/Player/PlayerScreen.qml",
                      { player: player, reduceMotion: AppSettings.reduceMotion })
            active = true
        }
        onPlayerChanged: rebuild()
        Component.onCompleted: rebuild()
        onLoaded: item.reduceMotion = Qt.binding(() => AppSettings.reduceMotion)
    }

    Rectangle {
        anchors.fill: parent
        visible: root.preparing
        color: Qt.rgba(0, 0, 0, 0.5)
        z: 1
        MouseArea { anchors.fill: parent; hoverEnabled: true }
    }

    // Built with the first playback's preparation.
    OnDemandLoader {
        anchors.centerIn: parent
        visible: root.preparing
        z: 3
        wanted: root.preparing
        address: "qrc:/Velmora/Shell/PreparingCard.qml"
    }

    // The sheets are built the first time they are wanted, from their addresses so that they
    // are compiled only then too.
    OnDemandLoader {
        wanted: AppStore.showSearch
        address: "qrc:/Velmora/Search/SearchSheet.qml"
        properties: ({ store: AppStore, shown: true })
        onLoaded: {
            item.shown = Qt.binding(() => AppStore.showSearch)
            item.dismissed.connect(() => { AppStore.showSearch = false })
        }
    }

    // The detail sheets follow the store's series detail and film details.
    OnDemandLoader {
        wanted: AppStore.hasDetails
        address: "qrc:/Velmora/Details/SeriesDetailsView.qml"
        properties: ({ store: AppStore })
    }

    OnDemandLoader {
        wanted: AppStore.hasDetails
        address: "qrc:/Velmora/Details/FilmDetailsView.qml"
        properties: ({ store: AppStore })
    }

    OnDemandLoader {
        wanted: AppStore.showPackages
        address: "qrc:/Velmora/Payment/PackagesSheet.qml"
        properties: ({ objectName: "packagesSheet", store: AppStore.purchases, shown: true })
        onLoaded: {
            // The web engine loads with the first payment page.
            item.browser = Qt.createComponent("qrc:/Velmora/PaymentWeb/PaymentBrowser.qml")
            item.shown = Qt.binding(() => AppStore.showPackages)
            item.dismissed.connect(() => { AppStore.showPackages = false })
        }
    }

    OnDemandLoader {
        wanted: AppStore.notice !== ""
        address: "qrc:/Velmora/Shell/NoticeAlert.qml"
    }
}
