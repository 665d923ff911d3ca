import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Browse
import Velmora.Components
import Velmora.Details
import Velmora.Style as Style

// The sheet of a film, an episode or a live channel; a channel's sheet also shows its
// programme guide, with its loading and failure states. Open while the store holds the item.
DetailSheet {
    id: sheet
    property var store
    readonly property alias model: film

    objectName: "filmDetailsSheet"
    section: film.section
    icon: film.sectionIcon
    shown: film.shown
    minimumWidth: 620
    idealWidth: 720
    minimumHeight: film.live ? 430 : 350
    idealHeight: film.live ? 515 : 406
    onCloseRequested: film.close()

    FilmDetailsModel {
        id: film
        store: sheet.store
    }

    DetailFeature {
        Layout.fillWidth: true
        feature: film
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        visible: film.live
        color: Style.Palette.hairline
    }

    Text {
        Layout.fillWidth: true
        visible: film.live
        text: "Yayın akışı"
        textFormat: Text.PlainText
        color: Style.Palette.text
        font.pixelSize: 20
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    RowLayout {
        objectName: "guideFailure"
        Layout.fillWidth: true
        visible: film.guideState === "failed"
        spacing: 14
        SymbolIcon {
            name: "exclamationmark.circle"
            tone: "secondary"
            size: 18
        }
        Text {
            Layout.fillWidth: true
            text: "Kanalın yayın akışı şu anda yüklenemedi."
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 14
            wrapMode: Text.Wrap
        }
        PrimaryActionButton {
            objectName: "Tekrar dene"
            text: "Tekrar dene"
            enabled: !film.guideLoading
            onClicked: film.retryGuide()
        }
    }

    ProgrammeRows {
        objectName: "guideRowsView"
        Layout.fillWidth: true
        Layout.topMargin: -8
        Layout.preferredHeight: implicitHeight
        visible: film.guideState === "rows"
        model: film.programmes
    }

    Row {
        objectName: "guideLoading"
        visible: film.guideState === "loading"
        spacing: 10
        ProgressSpinner {
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 22
            implicitHeight: 22
            color: Style.Palette.accent
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Yayın akışı yükleniyor…"
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 14
        }
    }
}
