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
    // Whether the card was ever highlighted: its play overlay exists from then on.
    property bool everHighlighted: false
    onHighlightedChanged: if (highlighted) everHighlighted = true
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

            // A poster rounds its own corners; a logo is fitted on white, so its tile's are masked.
            Artwork {
                anchors.fill: parent
                visible: !card.live
                url: card.live ? "" : card.artworkURL
                fit: false
                icon: "film"
                variant: 512
                cornerRadius: 8
                surround: card.surround
            }
            Loader {
                anchors.fill: parent
                active: card.live
                visible: active
                sourceComponent: Item {
                    ChannelArtwork { anchors.fill: parent; title: card.title; artworkURL: card.artworkURL }
                    CornerMask { cornerRadius: 8; surround: card.surround }
                }
            }

            // The decorations are made only once they show: a grid makes a card for every cell
            // that scrolls in, and most are never highlighted, focused or favourites.
            Loader {
                anchors.fill: parent
                active: card.everHighlighted
                visible: active
                sourceComponent: Rectangle {
                    id: overlay
                    objectName: "playOverlay"
                    // Set once made, so the first highlight fades in like the later ones.
                    property bool made: false
                    radius: 8
                    color: Qt.rgba(0, 0, 0, 0.2)
                    opacity: made && card.highlighted ? 1 : 0
                    visible: opacity > 0
                    Component.onCompleted: made = true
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
            }

            Loader {
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 6
                active: card.favorite
                visible: active
                sourceComponent: Rectangle {
                    objectName: "favoriteBadge"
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
            }

            Loader {
                anchors.fill: parent
                active: card.visualFocus
                visible: active
                sourceComponent: FocusRing {
                    objectName: "focusRing"
                    cornerRadius: 8
                }
            }
        }

        // The title and the kind-and-year line, beside the options button.
        CardCaption {
            objectName: "cardCaption"
            width: card.width
            textWidth: card.width - 23
            // The options button's symbol, drawn with the text: one picture less per card.
            symbol: Resources.icon("ellipsis", "secondary")
            symbolSize: 13
            symbolFrame: Qt.size(options.width, options.height)
            title: card.title
            detail: card.metadataLine
            titleFont.pixelSize: 14
            titleFont.weight: Font.DemiBold
            detailFont.pixelSize: 11
            titleColor: Style.Palette.text
            detailColor: Style.Palette.secondaryText
            titleLines: 2
            spacing: 3
            surround: card.surround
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
        background: Loader {
            active: options.hovered || options.visualFocus
            visible: active
            sourceComponent: Rectangle {
                radius: 5
                color: Style.Palette.text
                opacity: 0.1
            }
        }
        // Its symbol is drawn by the caption under it.
        contentItem: null
        onClicked: card.openMenu(options, 0, options.height)
        Keys.onReturnPressed: clicked()
    }
}
