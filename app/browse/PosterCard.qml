import QtQuick
import Velmora.Browse
import QtQuick.Controls
import Velmora.Artwork
import Velmora.Components
import Velmora.Style as Style

// One catalogue item as a card: the artwork (a channel's logo tile, or the poster), a
// favourite badge, the title and the kind-and-year line, an options menu and a context menu.
// The owner decides what the actions do; the card itself only plays the poster sound when it
// gains hover or keyboard focus. Built from the item roles, so it fits a list delegate.
AbstractButton {
    id: card
    property string title
    property string kind: "movie"
    property string artworkURL
    property string metadataLine
    property bool favorite: false
    property string soundKey
    // The card's width; below 0 it takes the width its container gives it.
    property real cardWidth: -1
    // The colour around the card, for its rounded corners.
    property color surround: Style.Palette.background

    signal play()
    signal inspect()
    signal toggleFavorite()

    readonly property bool highlighted: hovered || activeFocus
    readonly property bool live: kind === "live"

    objectName: title
    width: cardWidth >= 0 ? cardWidth : implicitWidth
    implicitWidth: BrowseFormat.posterWidth(kind)
    implicitHeight: column.implicitHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    padding: 0
    Accessible.name: title
    Accessible.description: "İzlemeye başla"
    background: null

    onClicked: card.play()
    Keys.onReturnPressed: card.play()
    Keys.onEnterPressed: card.play()
    onHoveredChanged: if (hovered) PosterSound.play(soundKey)
    onActiveFocusChanged: if (activeFocus) PosterSound.play(soundKey)

    function openMenu(parentItem, x, y) {
        const menu = menuComponent.createObject(parentItem, { favorite: card.favorite });
        menu.popup(parentItem, x, y);
        return menu;
    }

    Component {
        id: menuComponent
        ItemMenu {
            onPlay: card.play()
            onInspect: card.inspect()
            onToggleFavorite: card.toggleFavorite()
        }
    }

    contentItem: Column {
        id: column
        width: card.width
        spacing: 9

        Item {
            id: block
            objectName: "artworkBlock"
            width: card.width
            height: Math.round(width / BrowseFormat.artworkAspect(card.kind))

            Loader {
                anchors.fill: parent
                sourceComponent: card.live ? channelTile : poster
            }
            Component {
                id: channelTile
                ChannelArtwork { title: card.title; artworkURL: card.artworkURL }
            }
            Component {
                id: poster
                Artwork { url: card.artworkURL; fit: false; icon: "film"; variant: 512 }
            }

            Rectangle {
                objectName: "playOverlay"
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.2)
                opacity: card.highlighted ? 1 : 0
                visible: opacity > 0
                Behavior on opacity {
                    enabled: !BrowseMotion.reduceMotion
                    NumberAnimation { duration: BrowseMotion.highlightDuration; easing.type: Easing.OutQuad }
                }
                Rectangle {
                    anchors.centerIn: parent
                    width: 44
                    height: 44
                    radius: 22
                    color: Qt.rgba(0, 0, 0, 0.65)
                    SymbolIcon {
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: 1
                        name: "play.fill"
                        tone: "text"
                        size: 19
                    }
                }
            }

            Rectangle {
                objectName: "favoriteBadge"
                visible: card.favorite
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 6
                width: 25
                height: 25
                radius: 12.5
                color: Qt.rgba(0, 0, 0, 0.76)
                SymbolIcon {
                    anchors.centerIn: parent
                    name: "heart.fill"
                    tone: "text"
                    size: 11
                }
            }

            CornerMask { cornerRadius: 8; surround: card.surround }

            FocusRing {
                objectName: "focusRing"
                visible: card.visualFocus
                cornerRadius: 8
            }
        }

        Column {
            width: card.width - 23
            spacing: 3
            Text {
                objectName: "cardTitle"
                width: parent.width
                text: card.title
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 14
                font.weight: Font.DemiBold
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Text {
                objectName: "cardMetadata"
                width: parent.width
                text: card.metadataLine
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 11
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }

    // The context menu on a secondary click anywhere on the card.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => card.openMenu(card, mouse.x, mouse.y)
    }

    AbstractButton {
        id: options
        objectName: card.title + " seçenekleri"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 22
        height: 25
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.name: objectName
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: "İçerik seçenekleri"
        background: Rectangle {
            radius: 5
            color: Style.Palette.text
            opacity: options.hovered || options.visualFocus ? 0.1 : 0
        }
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                name: "ellipsis"
                size: 13
            }
        }
        onClicked: card.openMenu(options, 0, options.height)
        Keys.onReturnPressed: clicked()
    }
}
