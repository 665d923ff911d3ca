import QtQuick
import QtQuick.Layouts
import Velmora.Style as Style

// The scrubber (not for live items) over the transport row: transport buttons, volume and the
// panel group, on a gradient that darkens toward the bottom edge. Hovering it is activity.
Item {
    id: bar
    required property var player
    readonly property var controller: player.controller

    implicitHeight: column.implicitHeight + 34 + 17

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.88) }
        }
    }

    HoverHandler {
        onHoveredChanged: if (hovered) bar.player.markActivity()
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.leftMargin: 26
        anchors.rightMargin: 26
        anchors.topMargin: 34
        anchors.bottomMargin: 17
        spacing: 9

        RowLayout {
            objectName: "scrubberRow"
            visible: !bar.player.live
            Layout.fillWidth: true
            spacing: 12
            Text {
                objectName: "elapsedLabel"
                text: bar.player.elapsedText
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 13
            }
            PlayerSlider {
                id: scrubber
                label: "Oynatma konumu"
                Layout.fillWidth: true
                from: 0
                to: bar.player.scrubberUpperBound
                value: bar.player.scrubberValue
                enabled: bar.player.scrubberEnabled
                Accessible.description: bar.player.scrubberValueText
                onPressedChanged: pressed ? bar.player.beginScrub() : bar.player.endScrub()
                onMoved: bar.player.moveScrub(value)
                Accessible.onIncreaseAction: bar.player.seekBy(10)
                Accessible.onDecreaseAction: bar.player.seekBy(-10)
            }
            Text {
                objectName: "durationLabel"
                text: bar.player.durationText
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.72)
                font.pixelSize: 13
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            PlayerToolButton {
                prominent: true
                symbol: bar.player.playIcon
                label: bar.player.playLabel
                onClicked: bar.controller.togglePlay()
            }
            PlayerToolButton {
                visible: !bar.player.live
                enabled: bar.controller.seekable
                symbol: "gobackward.10"
                label: "10 saniye geri sar"
                onClicked: bar.player.seekBy(-10)
            }
            PlayerToolButton {
                visible: !bar.player.live
                enabled: bar.controller.seekable
                symbol: "goforward.10"
                label: "10 saniye ileri sar"
                onClicked: bar.player.seekBy(10)
            }
            PlayerToolButton {
                visible: bar.player.live
                enabled: bar.player.channelSwitchEnabled
                symbol: "chevron.left"
                label: "Önceki kanal"
                onClicked: bar.player.switchChannel(-1)
            }
            PlayerToolButton {
                visible: bar.player.live
                enabled: bar.player.channelSwitchEnabled
                symbol: "chevron.right"
                label: "Sonraki kanal"
                onClicked: bar.player.switchChannel(1)
            }
            PlayerToolButton {
                visible: bar.player.hasNextEpisode
                symbol: "forward.end.fill"
                label: "Sonraki bölüm"
                onClicked: bar.controller.playNext()
            }

            RowLayout {
                spacing: 2
                PlayerToolButton {
                    symbol: bar.player.muteIcon
                    label: bar.player.muteLabel
                    onClicked: bar.controller.setMuted(!bar.controller.muted)
                }
                PlayerSlider {
                    label: "Ses seviyesi"
                    tint: "white"
                    Layout.preferredWidth: 64
                    from: 0
                    to: 100
                    // An arrow's step: without one a press moves the volume by a tenth of a
                    // percent, which no one hears.
                    stepSize: 5
                    value: bar.controller.volume
                    onMoved: bar.controller.setVolume(value)
                    onPressedChanged: pressed ? bar.controller.beginInteraction()
                                              : bar.controller.endInteraction()
                }
            }

            Item { Layout.fillWidth: true; Layout.minimumWidth: 4 }

            PanelGroup { player: bar.player }
        }
    }
}
