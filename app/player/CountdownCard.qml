import QtQuick
import QtQuick.Layouts
import Velmora.Components
import Velmora.Style as Style

// The next-episode card in the bottom-right corner, above the transport bar, with the
// controller's remaining seconds.
Item {
    id: overlay
    required property var player

    Rectangle {
        id: card
        objectName: "countdownCard"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: 28
        anchors.bottomMargin: 150
        width: 310
        height: content.implicitHeight + 36
        radius: 12
        color: Style.Palette.surface
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.12)

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: 18
            spacing: 12
            RowLayout {
                spacing: 6
                SymbolIcon { name: "forward.end"; tone: "secondary"; size: 13 }
                Text {
                    objectName: "countdownText"
                    text: overlay.player.countdownText
                    textFormat: Text.PlainText
                    color: Style.Palette.secondaryText
                    font.pixelSize: 13
                    font.weight: Font.Medium
                }
            }
            Text {
                objectName: "nextEpisodeTitle"
                Layout.fillWidth: true
                text: overlay.player.nextEpisodeTitle
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 18
                font.weight: Font.DemiBold
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
            RowLayout {
                spacing: 8
                PrimaryActionButton {
                    readonly property bool playerControl: true
                    objectName: "Şimdi izle"
                    prominent: true
                    text: "Şimdi izle"
                    onClicked: overlay.player.controller.playNext()
                }
                PrimaryActionButton {
                    readonly property bool playerControl: true
                    objectName: "İptal"
                    text: "İptal"
                    onClicked: overlay.player.controller.cancelAutoAdvance()
                }
            }
        }
    }
}
