import QtQuick
import QtQuick.Layouts
import Velmora.Components
import Velmora.Style as Style

// Shown once the player gave up: what happened, a retry through the store, and a way back.
ColumnLayout {
    id: overlay
    required property var player
    spacing: 14

    SymbolIcon {
        Layout.alignment: Qt.AlignHCenter
        name: "play.slash"
        tone: "secondary"
        size: 31
    }
    Text {
        Layout.alignment: Qt.AlignHCenter
        text: "Oynatma durdu"
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: 20
        font.weight: Font.DemiBold
    }
    Text {
        objectName: "errorText"
        Layout.alignment: Qt.AlignHCenter
        Layout.maximumWidth: 410
        text: overlay.player.controller.error
        textFormat: Text.PlainText
        color: Style.Palette.secondaryText
        font.pixelSize: 13
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 9
        PrimaryActionButton {
            readonly property bool playerControl: true
            objectName: "Tekrar dene"
            prominent: true
            text: "Tekrar dene"
            onClicked: overlay.player.retry()
        }
        PrimaryActionButton {
            readonly property bool playerControl: true
            objectName: "Geri dön"
            text: "Geri dön"
            onClicked: overlay.player.closePlayer()
        }
    }
}
