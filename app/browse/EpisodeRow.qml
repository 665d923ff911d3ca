import QtQuick
import Velmora.Browse
import QtQuick.Controls
import Velmora.Artwork
import Velmora.Components
import Velmora.Style as Style

// One episode as a clickable row: a thumbnail (only with an artwork address), the episode
// number and title, a watched mark and a play glyph. The normal form is the series sheet's;
// the compact form is the player's episode panel, which also marks the playing episode. The
// owner decides watched, selected and what a click does.
AbstractButton {
    id: row
    property string title
    property string artworkURL
    property int season: 0
    property int episode: 0
    property bool watched: false
    property bool selected: false
    property bool compact: false
    // The colour the row lies on, for the thumbnail's rounded corners.
    property color surround: Style.Palette.surface

    readonly property real fillOpacity: selected || hovered ? 0.09 : 0.025

    objectName: Accessible.name
    implicitWidth: 420
    implicitHeight: content.implicitHeight + topPadding + bottomPadding
    padding: compact ? 7 : 9
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.role: Accessible.Button
    Accessible.name: BrowseFormat.episodeAccessibleName(season, episode, title, watched)
    Accessible.selected: selected
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Item {
        Rectangle {
            objectName: "episodeBackground"
            anchors.fill: parent
            radius: 8
            color: Qt.rgba(Style.Palette.text.r, Style.Palette.text.g, Style.Palette.text.b,
                           row.fillOpacity)
            antialiasing: true
        }
        FocusRing {
            visible: row.visualFocus
            cornerRadius: 8
        }
    }

    contentItem: Row {
        id: content
        spacing: row.compact ? 10 : 15

        Item {
            objectName: "episodeThumbnail"
            visible: row.artworkURL !== ""
            width: row.compact ? 62 : 86
            height: row.compact ? 40 : 52
            anchors.verticalCenter: parent.verticalCenter
            Artwork {
                anchors.fill: parent
                url: row.artworkURL
                fit: false
                icon: "play.rectangle"
                variant: 512
            }
            CornerMask {
                cornerRadius: 5
                surround: Qt.tint(row.surround, Qt.rgba(Style.Palette.text.r, Style.Palette.text.g,
                                                        Style.Palette.text.b, row.fillOpacity))
            }
        }

        Column {
            id: texts
            anchors.verticalCenter: parent.verticalCenter
            width: row.availableWidth - (row.artworkURL !== "" ? (row.compact ? 62 : 86) + content.spacing : 0)
                   - (row.watched ? mark.width + content.spacing : 0) - glyph.width - content.spacing
            spacing: 4
            Text {
                objectName: "episodeLine"
                width: parent.width
                text: BrowseFormat.episodeLine(row.episode)
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 11
                font.weight: Font.Medium
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Text {
                objectName: "episodeTitle"
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: row.compact ? 13 : 15
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        SymbolIcon {
            id: mark
            objectName: "watchedMark"
            visible: row.watched
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark.circle"
            size: 16
        }

        Rectangle {
            id: glyph
            objectName: "playGlyph"
            anchors.verticalCenter: parent.verticalCenter
            width: row.compact ? 23 : 30
            height: width
            radius: width / 2
            color: Qt.rgba(Style.Palette.text.r, Style.Palette.text.g, Style.Palette.text.b, 0.07)
            SymbolIcon {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: row.selected ? 0 : 1
                name: row.selected ? "waveform" : "play.fill"
                tone: row.selected ? "accent" : "text"
                size: row.compact ? 10 : 12
            }
        }
    }
}
