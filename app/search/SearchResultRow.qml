import QtQuick
import QtQuick.Controls
import Velmora.Artwork
import Velmora.Browse
import Velmora.Components
import Velmora.Style as Style

// One result of the search sheet: the thumbnail (a channel's logo or the item's artwork), the
// title and the caption line, and the play glyph. A click plays it.
AbstractButton {
    id: row
    property string title
    property string kind
    property string artworkURL
    property string caption
    property bool selected: false
    readonly property bool highlighted: selected || hovered

    objectName: "result_" + title
    implicitHeight: 54
    hoverEnabled: true
    focusPolicy: Qt.NoFocus
    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.description: "İzlemeye başla"
    Accessible.selected: selected

    background: Rectangle {
        radius: 8
        color: Qt.rgba(Style.Palette.text.r, Style.Palette.text.g, Style.Palette.text.b,
                       row.selected ? 0.09 : row.hovered ? 0.05 : 0)
    }

    contentItem: Item {
        Item {
            id: thumbnail
            objectName: "resultThumbnail"
            x: 6
            anchors.verticalCenter: parent.verticalCenter
            width: 39
            height: 46
            ChannelArtwork {
                anchors.fill: parent
                visible: row.kind === "live"
                title: row.title
                artworkURL: row.artworkURL
            }
            Artwork {
                anchors.fill: parent
                visible: row.kind !== "live"
                url: row.artworkURL
                fit: false
                icon: "film"
                variant: 192
            }
            CornerMask {
                cornerRadius: 4
                surround: Qt.tint(Style.Palette.surface, row.background.color)
            }
        }

        Column {
            anchors.left: thumbnail.right
            anchors.leftMargin: 12
            anchors.right: glyph.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3
            Text {
                objectName: "resultTitle"
                width: parent.width
                text: row.title
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 14
                font.weight: Font.DemiBold
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Text {
                objectName: "resultCaption"
                width: parent.width
                text: row.caption
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 11
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }

        SymbolIcon {
            id: glyph
            anchors.right: parent.right
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            name: "play.fill"
            tone: row.highlighted ? "text" : "secondary"
            size: 11
        }
    }
}
