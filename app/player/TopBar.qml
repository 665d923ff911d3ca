import QtQuick
import QtQuick.Layouts
import Velmora.Style as Style

// Close button, title with the episode line or the live badge, and the favourite button, on a
// gradient that darkens toward the top edge.
Item {
    id: bar
    required property var player

    implicitHeight: row.implicitHeight + 20 + 28

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, 0.82) }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 26
        anchors.rightMargin: 26
        anchors.topMargin: 20
        anchors.bottomMargin: 28
        spacing: 14

        PlayerToolButton {
            symbol: "chevron.backward"
            label: "Oynatıcıyı kapat"
            onClicked: bar.player.closePlayer()
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            spacing: 4
            Text {
                objectName: "playerTitle"
                Layout.fillWidth: true
                text: bar.player.title
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 22
                font.weight: Font.DemiBold
                font.letterSpacing: -0.4
                maximumLineCount: 2
                wrapMode: Text.Wrap
                elide: Text.ElideRight
            }
            Text {
                objectName: "episodeLine"
                visible: text !== ""
                text: bar.player.episodeLine
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.75)
                font.pixelSize: 13
            }
            RowLayout {
                objectName: "liveBadge"
                visible: bar.player.live
                spacing: 6
                Rectangle {
                    width: 6
                    height: 6
                    radius: 3
                    color: Style.Palette.accent
                }
                Text {
                    text: "Canlı"
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.82)
                    font.pixelSize: 13
                }
                Text {
                    visible: bar.player.programmeTitle !== ""
                    text: "·"
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.82)
                    font.pixelSize: 13
                    Accessible.ignored: true
                }
                Text {
                    objectName: "liveProgramme"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: bar.player.programmeTitle
                    textFormat: Text.PlainText
                    color: Qt.rgba(1, 1, 1, 0.82)
                    font.pixelSize: 13
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
        }

        Item { Layout.minimumWidth: 12 }

        PlayerToolButton {
            symbol: bar.player.isFavorite ? "heart.fill" : "heart"
            tone: bar.player.isFavorite ? "accent" : "text"
            label: bar.player.favoriteLabel
            onClicked: bar.player.toggleFavorite()
        }
    }
}
