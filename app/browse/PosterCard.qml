import QtQuick
import Velmora.Browse
import QtQuick.Controls
import QtQuick.Templates as T
import Velmora.Components
import Velmora.Style as Style

// One catalogue item as a card: the artwork (a channel's logo tile, or the poster), a
// favourite badge, the title and the kind-and-year line, an options menu and a context menu.
// The owner decides what the actions do; the card itself only plays the poster sound when it
// gains hover or keyboard focus. Built from the item roles, so it fits a list delegate. Its
// buttons are the templates' own, with nothing of a style to make.
T.AbstractButton {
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
    implicitHeight: face.height + face.captionGap + face.captionHeight
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    padding: 0
    Accessible.name: title
    Accessible.description: "İzlemeye başla"

    onClicked: card.play()
    Keys.onReturnPressed: card.play()
    Keys.onEnterPressed: card.play()
    onHoveredChanged: if (hovered) PosterSound.play(soundKey)
    onActiveFocusChanged: if (activeFocus) PosterSound.play(soundKey)

    // The menu open on the card. A grid hands its cards on to other items as it scrolls: the
    // menu closes when the card is given another item, so its actions never reach that one.
    property QtObject openedMenu: null
    onSoundKeyChanged: if (openedMenu) openedMenu.close()

    // The menu's type is loaded at the first menu opened, not with every card.
    function openMenu(parentItem, x, y) {
        const menu = Qt.createComponent("ItemMenu.qml").createObject(parentItem, { favorite: card.favorite });
        menu.play.connect(card.play);
        menu.inspect.connect(card.inspect);
        menu.toggleFavorite.connect(card.toggleFavorite);
        menu.popup(parentItem, x, y);
        card.openedMenu = menu;
        return menu;
    }

    // The artwork block, which also draws the caption below it: a card is one picture.
    CardFace {
        id: face
        objectName: "artworkBlock"
        width: card.width
        height: Math.round(width / BrowseFormat.artworkAspect(card.kind))
        // A poster rounds its own corners; a logo is fitted on white, so its tile's are masked.
        url: card.live ? "" : card.artworkURL
        showsArtwork: !card.live
        variant: 512
        cornerRadius: 8
        surround: card.surround
        placeholderColor: Style.Palette.surface
        captionGap: 9
        textWidth: card.width - 23
        // The options button's symbol, drawn with the text.
        symbol: Resources.icon("ellipsis", "secondary")
        symbolSize: 13
        symbolFrame: Qt.size(options.width, options.height)
        // Over the placeholder's block while there is no poster, drawn with the picture: most
        // cards show it until their poster comes.
        placeholderSymbol: Resources.icon("film", "secondary")
        title: card.title
        detail: card.metadataLine
        titleFont.pixelSize: 14
        titleFont.weight: Font.DemiBold
        detailFont.pixelSize: 11
        titleColor: Style.Palette.text
        detailColor: Style.Palette.secondaryText
        titleLines: 2
        captionSpacing: 3
        // The context menu on a secondary click anywhere on the card.
        onSecondaryTapped: (position) => {
            const at = face.mapToItem(card, position.x, position.y);
            card.openMenu(card, at.x, at.y);
        }
    }

    // The decorations are made only once they show: a grid makes a card for every cell that
    // scrolls in, and most are never highlighted, focused or favourites.
    OnDemandItem {
        container: face
        wanted: card.live
        component: Component {
            Item {
                anchors.fill: parent
                ChannelArtwork { anchors.fill: parent; title: card.title; artworkURL: card.artworkURL }
                CornerMask { cornerRadius: 8; surround: card.surround }
            }
        }
    }
    OnDemandItem {
        container: face
        wanted: card.everHighlighted
        keep: true
        component: Component {
            Rectangle {
                id: overlay
                objectName: "playOverlay"
                // Set once made, so the first highlight fades in like the later ones.
                property bool made: false
                z: 1
                anchors.fill: parent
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
    }
    OnDemandItem {
        container: face
        wanted: card.favorite
        component: Component {
            Rectangle {
                objectName: "favoriteBadge"
                z: 2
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
        }
    }
    OnDemandItem {
        container: face
        wanted: card.visualFocus
        component: Component {
            FocusRing {
                objectName: "focusRing"
                z: 3
                cornerRadius: 8
            }
        }
    }

    T.AbstractButton {
        id: options
        objectName: card.title + " seçenekleri"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        width: 22
        height: 25
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.name: objectName
        // No background or content item (the template's buttons have none): its symbol is
        // drawn by the card's face under it, and its highlight and tooltip are made when it is
        // first hovered or focused.
        OnDemandItem {
            container: options
            wanted: options.hovered || options.visualFocus
            keep: true
            component: Component {
                Item {
                    anchors.fill: parent
                    ToolTip.visible: options.hovered
                    ToolTip.delay: 600
                    ToolTip.text: "İçerik seçenekleri"
                    Rectangle {
                        anchors.fill: parent
                        radius: 5
                        color: Style.Palette.text
                        opacity: 0.1
                        visible: options.hovered || options.visualFocus
                    }
                }
            }
        }
        onClicked: card.openMenu(options, 0, options.height)
        Keys.onReturnPressed: clicked()
    }
}
