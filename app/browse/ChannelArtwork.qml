import QtQuick
import Velmora.Browse
import Velmora.Artwork
import Velmora.Style as Style

// A channel's logo, fitted; without an artwork address, the channel's name on a dark tile.
Item {
    id: tile
    property string title
    property string artworkURL

    Artwork {
        anchors.fill: parent
        visible: tile.artworkURL !== ""
        url: tile.artworkURL
        fit: true
        icon: "tv"
        variant: 192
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
