import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Browse
import Velmora.Details
import Velmora.Style as Style

// The series sheet: the series header with its season and episode counts, the season menu
// and the chosen season's episodes. Open while the store holds a series detail.
DetailSheet {
    id: sheet
    property var store
    readonly property alias model: series

    objectName: "seriesDetailsSheet"
    section: "Dizi"
    icon: "rectangle.stack"
    shown: series.shown
    minimumWidth: 640
    idealWidth: 760
    minimumHeight: 460
    idealHeight: 540
    onCloseRequested: series.close()

    SeriesDetailsModel {
        id: series
        store: sheet.store
    }

    DetailFeature {
        Layout.fillWidth: true
        feature: series
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Style.Palette.hairline
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 14
        Text {
            Layout.fillWidth: true
            text: "Bölümler"
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 20
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        SeasonPicker {
            visible: series.seasonLabels.length > 0
            model: series.seasonLabels
            currentIndex: series.seasonIndex
            onActivated: (index) => series.seasonIndex = index
        }
    }

    Column {
        objectName: "episodeList"
        Layout.fillWidth: true
        Layout.topMargin: -8
        visible: series.episodes.count > 0
        spacing: 3
        Repeater {
            model: series.episodes
            delegate: EpisodeRow {
                width: parent.width
                title: model.title
                artworkURL: model.artworkURL
                season: model.season
                episode: model.episode
                watched: model.watched
                surround: Style.Palette.background
                onClicked: series.playEpisode(model.index)
            }
        }
    }

    Text {
        objectName: "emptySeasonText"
        Layout.fillWidth: true
        visible: series.episodes.count === 0
        text: "Bu sezon için bölüm bulunamadı."
        textFormat: Text.PlainText
        color: Style.Palette.secondaryText
        font.pixelSize: 14
    }
}
