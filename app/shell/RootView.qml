import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Access
import Velmora.App
import Velmora.Components
import Velmora.Details
import Velmora.Payment
import Velmora.PaymentWeb
import Velmora.Player
import Velmora.Search
import Velmora.Style as Style

// The main window's content: the sign-in screen, the welcome offer or the navigation shell,
// with the player and the preparing card above them, and the application-wide sheets and
// notice.
Rectangle {
    id: root
    objectName: "rootView"
    color: Style.Palette.background

    readonly property bool preparing: AppStore.preparingPlayback
    // While a playback is shown or prepared the shell takes no input.
    readonly property bool shellBlocked: AppStore.playing || preparing

    Component.onCompleted: AppStore.start()

    Loader {
        id: screen
        anchors.fill: parent
        sourceComponent: !AppStore.hasSession ? signIn
            : AppStore.showWelcome ? welcome
            : shell
    }

    Component {
        id: signIn
        LoginView {}
    }

    Component {
        id: welcome
        WelcomeView {}
    }

    Component {
        id: shell
        NavigationShell {
            enabled: !root.shellBlocked
            Accessible.ignored: root.shellBlocked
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
        onPlayerChanged: {
            active = false
            active = player !== null
        }
        Component.onCompleted: active = player !== null
        sourceComponent: PlayerScreen {
            player: playerLayer.player
            reduceMotion: AppSettings.reduceMotion
        }
    }

    Rectangle {
        anchors.fill: parent
        visible: root.preparing
        color: Qt.rgba(0, 0, 0, 0.5)
        z: 1
        MouseArea { anchors.fill: parent; hoverEnabled: true }
    }

    PreparingCard {
        anchors.centerIn: parent
        visible: root.preparing
        z: 3
    }

    SearchSheet {
        store: AppStore
        shown: AppStore.showSearch
        onDismissed: AppStore.showSearch = false
    }

    // The detail sheets follow the store's series detail and film details.
    SeriesDetailsView {
        store: AppStore
    }

    FilmDetailsView {
        store: AppStore
    }

    PackagesSheet {
        objectName: "packagesSheet"
        store: AppStore.purchases
        browser: Component { PaymentBrowser {} }
        shown: AppStore.showPackages
        onDismissed: AppStore.showPackages = false
    }

    Dialog {
        id: notice
        objectName: "noticeAlert"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 380
        readonly property bool shown: AppStore.notice !== ""
        onShownChanged: shown ? open() : close()
        closePolicy: Popup.CloseOnEscape
        onClosed: AppStore.dismissNotice()
        padding: 22
        Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }
        background: Rectangle {
            radius: 14
            color: Style.Palette.surface
            border.color: Style.Palette.hairline
        }
        contentItem: ColumnLayout {
            spacing: 10
            Text {
                text: "Velmora Pro"
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 16
                font.weight: Font.Bold
            }
            Text {
                Layout.fillWidth: true
                text: AppStore.notice
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 13
                wrapMode: Text.Wrap
            }
            PrimaryActionButton {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 8
                prominent: true
                text: "Tamam"
                onClicked: notice.close()
            }
        }
    }
}
