import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Artwork
import Velmora.Browse
import Velmora.Components
import Velmora.Style as Style

// The header block of a detail page: the artwork, the facts line, the title, the rating, the
// description, the play and my-list buttons and the playback status. `feature` is a
// DetailFeatureModel (the film or series sheet's model).
RowLayout {
    id: header
    property var feature
    readonly property bool live: feature ? feature.live : false

    spacing: 28

    Item {
        objectName: "detailArtwork"
        Layout.alignment: Qt.AlignTop
        implicitWidth: header.live ? 168 : 148
        implicitHeight: header.live ? 100 : 212
        Artwork {
            anchors.fill: parent
            url: header.feature ? header.feature.artworkURL : ""
            fit: header.live
            icon: header.live ? "tv" : "film"
            variant: header.live ? 192 : 512
        }
        CornerMask {
            cornerRadius: 10
            surround: Style.Palette.background
        }
        Rectangle {
            anchors.fill: parent
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(Style.Palette.text.r, Style.Palette.text.g, Style.Palette.text.b, 0.1)
            antialiasing: true
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 10

        Text {
            objectName: "detailInformation"
            Layout.fillWidth: true
            visible: text !== ""
            text: header.feature ? header.feature.informationLine : ""
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 13
            font.weight: Font.Medium
            elide: Text.ElideRight
        }

        Text {
            objectName: "detailTitle"
            Layout.fillWidth: true
            text: header.feature ? header.feature.title : ""
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 35
            font.weight: Font.Bold
            font.letterSpacing: -0.6
            lineHeight: 1.02
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Row {
            objectName: "detailRating"
            visible: ratingText.text !== ""
            spacing: 6
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "star.fill"
                tone: "accent"
                size: 14
            }
            Text {
                id: ratingText
                objectName: "detailRatingText"
                anchors.verticalCenter: parent.verticalCenter
                text: header.feature ? header.feature.ratingText : ""
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 13
                font.weight: Font.DemiBold
            }
        }

        Text {
            objectName: "detailDescription"
            Layout.fillWidth: true
            visible: text !== ""
            text: header.feature ? header.feature.description : ""
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 14
            lineHeightMode: Text.FixedHeight
            lineHeight: 20
            wrapMode: Text.Wrap
        }

        Row {
            Layout.topMargin: 4
            spacing: 12

            PrimaryActionButton {
                id: playButton
                objectName: text
                text: header.feature ? header.feature.playText : "İzle"
                prominent: true
                focusPolicy: Qt.TabFocus
                onClicked: header.feature.play()
                Keys.onReturnPressed: clicked()
                contentItem: Row {
                    spacing: 7
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "play.fill"
                        tone: "text"
                        size: 13
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: playButton.text
                        textFormat: Text.PlainText
                        font: playButton.font
                        color: "white"
                    }
                }
            }

            PrimaryActionButton {
                id: listButton
                readonly property bool inList: header.feature ? header.feature.favorite : false
                objectName: text
                text: inList ? "Listemde" : "Listeme ekle"
                focusPolicy: Qt.TabFocus
                Accessible.name: inList ? "Listemden çıkar" : "Listeme ekle"
                onClicked: header.feature.toggleFavorite()
                Keys.onReturnPressed: clicked()
                contentItem: Row {
                    spacing: 7
                    SymbolIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        name: listButton.inList ? "checkmark" : "plus"
                        tone: "text"
                        size: 13
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: listButton.text
                        textFormat: Text.PlainText
                        font: listButton.font
                        color: Style.Palette.text
                    }
                }
            }
        }

        Row {
            objectName: "detailPreparing"
            visible: header.feature ? header.feature.preparing : false
            spacing: 8
            ProgressSpinner {
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 20
                implicitHeight: 20
                color: Style.Palette.accent
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Açılıyor…"
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 13
            }
        }

        Text {
            objectName: "detailError"
            Layout.fillWidth: true
            visible: header.feature ? !header.feature.preparing && header.feature.errorText !== "" : false
            text: header.feature ? header.feature.errorText : ""
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 13
            wrapMode: Text.Wrap
            Accessible.name: "Hata. " + text
        }
    }
}
