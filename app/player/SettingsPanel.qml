import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Style as Style

// Playback rate (not for live), aspect ratio, volume (live only) and the keyboard hint. Its
// choices leave the panel open.
PlayerPanel {
    id: panel
    property var player
    readonly property var controller: player.controller

    panelWidth: 350
    innerPadding: 20
    rowSpacing: 20

    component Choice: Button {
        id: choice
        required property int rowId
        required property string title
        required property bool selected
        readonly property bool playerControl: true
        objectName: title
        focusPolicy: Qt.TabFocus
        hoverEnabled: true
        leftPadding: 9
        rightPadding: 9
        topPadding: 5
        bottomPadding: 5
        Accessible.name: title
        contentItem: Text {
            text: choice.title
            textFormat: Text.PlainText
            color: choice.selected ? "black" : Style.Palette.text
            font.pixelSize: 12
            font.weight: Font.Medium
            horizontalAlignment: Text.AlignHCenter
        }
        background: Rectangle {
            radius: 6
            color: choice.selected ? "white" : Qt.rgba(1, 1, 1, choice.hovered ? 0.2 : 0.12)
            border.width: choice.visualFocus ? 2 : 0
            border.color: Style.Palette.accent
        }
    }

    Text {
        text: "Oynatıcı"
        textFormat: Text.PlainText
        color: Style.Palette.text
        font.pixelSize: 17
        font.weight: Font.Bold
    }
    Column {
        visible: !panel.player.live
        spacing: 9
        Text {
            text: "Oynatma hızı"
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 13
        }
        Row {
            spacing: 5
            Repeater {
                model: panel.player.rates
                delegate: Choice { onClicked: panel.player.chooseRate(rowId) }
            }
        }
    }
    Column {
        spacing: 9
        Text {
            text: "Görüntü oranı"
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 13
        }
        Row {
            spacing: 8
            Repeater {
                model: panel.player.aspects
                delegate: Choice { onClicked: panel.player.chooseAspect(rowId) }
            }
        }
    }
    RowLayout {
        visible: panel.player.live
        width: panel.innerWidth
        spacing: 12
        Text {
            text: "Ses"
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 13
        }
        PlayerSlider {
            objectName: "settingsVolume"
            Accessible.name: "Ses seviyesi"
            Layout.fillWidth: true
            tint: "white"
            from: 0
            to: 100
            value: panel.controller.volume
            onMoved: panel.controller.setVolume(value)
        }
    }
    Rectangle { width: panel.innerWidth; height: 1; color: Style.Palette.hairline }
    RowLayout {
        width: panel.innerWidth
        Text {
            text: "Boşluk  Oynat / duraklat"
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 11
        }
        Item { Layout.fillWidth: true }
        Text {
            text: panel.player.arrowsHint
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 11
        }
    }
}
