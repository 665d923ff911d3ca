import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Player

// The full-window player over the video: spinner, failure overlay, the controls (top bar and
// transport bar) while they are to show, and the next-episode card. Everything it shows comes
// from `player`; every action goes back to it.
Rectangle {
    id: screen
    objectName: "playerScreen"
    required property var player
    // The application's reduce-motion setting: the controls then show and hide without a fade.
    property bool reduceMotion: false
    readonly property var controller: player.controller
    // The control that holds the keyboard focus, when it is one of the player's.
    readonly property Item focusItem: Window.activeFocusItem

    color: "black"
    clip: true

    Component.onCompleted: player.appear(Window.window)
    Component.onDestruction: if (player) player.disappear()
    onFocusItemChanged: {
        if (!player) return
        player.focusedControl = focusItem && focusItem.playerControl === true
            ? focusItem.objectName : ""
    }

    VideoItem {
        id: video
        objectName: "videoSurface"
        anchors.fill: parent
        controller: screen.controller
        Accessible.role: Accessible.Graphic
        Accessible.name: screen.player.title
        Accessible.onPressAction: screen.controller.togglePlay()

        MouseArea {
            // Where the pointer left the video for the controls over it. When they hide under
            // a resting pointer it enters the video again at that point: no activity, or the
            // controls would come straight back (and hide, and come back).
            property point leftAt: Qt.point(-1, -1)

            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            onExited: leftAt = Qt.point(mouseX, mouseY)
            onEntered: if (mouseX !== leftAt.x || mouseY !== leftAt.y) screen.player.videoEntered()
            onPositionChanged: screen.player.markActivity()
            onPressed: {
                screen.forceActiveFocus()
                screen.player.videoPressed()
            }
            onDoubleClicked: screen.player.videoDoubleClicked()
        }
    }

    BusyIndicator {
        objectName: "openingSpinner"
        anchors.centerIn: parent
        width: 64
        height: 64
        running: visible
        visible: screen.player.showSpinner
        palette.dark: "white"
        Accessible.name: "Yayın açılıyor"
    }

    ErrorOverlay {
        objectName: "errorOverlay"
        anchors.centerIn: parent
        visible: screen.controller.hasError
        player: screen.player
    }

    Item {
        id: controls
        objectName: "playerControls"
        anchors.fill: parent
        opacity: screen.player.controlsShown ? 1 : 0
        visible: opacity > 0
        Behavior on opacity {
            enabled: !screen.reduceMotion
            NumberAnimation { duration: 160; easing.type: Easing.OutQuad }
        }

        TopBar {
            objectName: "topBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            player: screen.player
        }
        TransportBar {
            objectName: "transportBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            player: screen.player
        }
    }

    CountdownCard {
        objectName: "countdownOverlay"
        anchors.fill: parent
        visible: screen.controller.hasCountdown
        player: screen.player
    }
}
