import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Style as Style

// The seasons and episodes of the series being played: a season picker and the episodes of the
// shown season, the playing one marked and scrolled into the middle when the panel opens.
PlayerPanel {
    id: panel
    property var player

    panelWidth: 352
    panelHeight: 340
    rowSpacing: 12
    onOpened: list.positionViewAtIndex(Math.max(0, panel.player.episodes.selectedIndex()),
                                       ListView.Center)

    RowLayout {
        width: panel.innerWidth
        Text {
            text: "Bölümler"
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        ComboBox {
            objectName: "Sezon seç"
            readonly property bool playerControl: true
            visible: panel.player.seasons.count > 0
            focusPolicy: Qt.TabFocus
            model: panel.player.seasons
            textRole: "title"
            valueRole: "rowId"
            currentIndex: panel.player.seasons.count, indexOfValue(panel.player.currentSeason)
            onActivated: panel.player.selectedSeason = currentValue
            Accessible.name: "Sezon seç"
            palette.button: Style.Palette.raised
            palette.buttonText: Style.Palette.text
            palette.window: Style.Palette.raised
            palette.windowText: Style.Palette.text
            palette.base: Style.Palette.surface
            palette.text: Style.Palette.text
            palette.highlight: Style.Palette.accentStrong
            palette.highlightedText: "white"
            palette.light: Style.Palette.raised
            palette.mid: Style.Palette.hairline
            palette.dark: Style.Palette.text
        }
    }
    Rectangle { width: panel.innerWidth; height: 1; color: Style.Palette.hairline }
    ListView {
        id: list
        objectName: "episodeList"
        width: panel.innerWidth
        height: panel.panelHeight - 2 * panel.innerPadding - 2 * panel.rowSpacing - 1 - 40
        clip: true
        spacing: 3
        model: panel.player.episodes
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: Button {
            id: row
            required property int rowId
            required property string title
            required property string detail
            required property bool selected
            readonly property bool playerControl: true
            objectName: title
            width: ListView.view.width
            padding: 9
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.name: title
            onClicked: panel.player.chooseEpisode(rowId)
            background: Rectangle {
                radius: 7
                color: row.selected ? Qt.rgba(1, 82 / 255, 97 / 255, 0.2)
                     : row.down ? Qt.rgba(1, 1, 1, 0.12)
                     : row.hovered || row.visualFocus ? Qt.rgba(1, 1, 1, 0.07) : "transparent"
            }
            contentItem: Column {
                spacing: 2
                Text {
                    text: row.detail
                    textFormat: Text.PlainText
                    color: Style.Palette.secondaryText
                    font.pixelSize: 11
                }
                Text {
                    width: parent.width
                    text: row.title
                    textFormat: Text.PlainText
                    color: Style.Palette.text
                    font.pixelSize: 13
                    font.weight: row.selected ? Font.DemiBold : Font.Normal
                    elide: Text.ElideRight
                }
            }
        }
    }
}
