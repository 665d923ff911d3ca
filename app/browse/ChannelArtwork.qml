import QtQuick
import Velmora.Browse
import Velmora.Artwork
import Velmora.Components
import Velmora.Style as Style

// A channel's logo, fitted; without an artwork address, the channel's name on a dark tile.
Item {
    id: tile
    property string title
    property string artworkURL

    // The logo fitted on white, drawn as an Artwork view draws a fitted one, with the items it
    // needs alone: every channel card of a start makes one, and shows its placeholder's symbol
    // until the logo comes.
    Item {
        anchors.fill: parent
        visible: tile.artworkURL !== ""
        Accessible.ignored: true

        Rectangle {
            anchors.fill: parent
            visible: !logo.coversFrame
            color: "white"
        }
        // A SymbolIcon's picture alone.
        Image {
            objectName: "artworkPlaceholder"
            anchors.centerIn: parent
            width: 30
            height: 30
            visible: !logo.hasImage
            source: Resources.symbol("tv", "gray")
            sourceSize.width: 64
            sourceSize.height: 64
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
        }
        ArtworkImage {
            id: logo
            objectName: "artworkImage"
            anchors.fill: parent
            url: tile.artworkURL
            variant: 192
            fit: true
        }
    }

    // Made only for a channel without a logo (most have one): its fitted text is laid out
    // even while hidden.
    Loader {
        anchors.fill: parent
        active: tile.artworkURL === ""
        visible: active
        sourceComponent: Rectangle {
            objectName: "channelNameTile"
            color: Style.Palette.surface
            Accessible.ignored: true
            Text {
                anchors.fill: parent
                anchors.margins: 5
                text: tile.title
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 15
                font.weight: Font.Black
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                fontSizeMode: Text.Fit
                minimumPixelSize: Math.round(15 * 0.65)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }
}
