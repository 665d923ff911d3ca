import QtQuick
import Velmora.Browse
import QtQuick.Controls
import Velmora.Components
import Velmora.Style as Style

// One row of the live channel list: a wide button that starts the channel (logo, name and its
// line-up category and country), a favourite toggle beside it and a context menu. The poster
// sound plays when the row gains hover or keyboard focus.
Item {
    id: channel
    property string title
    property string artworkURL
    // The line-up category and country titles, "Spor  ·  Türkiye".
    property string lineupLine
    property bool favorite: false
    property string soundKey
    property color surround: Style.Palette.background

    signal play()
    signal inspect()
    signal toggleFavorite()

    readonly property bool highlighted: main.hovered || main.activeFocus

    implicitWidth: 420
    implicitHeight: Math.max(main.implicitHeight, 32) + 1

    function openMenu(x, y) {
        const menu = menuComponent.createObject(main, { favorite: channel.favorite,
                                                         outlineHeart: true });
        menu.popup(main, x, y);
        return menu;
    }

    Component {
        id: menuComponent
        ItemMenu {
            onPlay: channel.play()
            onInspect: channel.inspect()
            onToggleFavorite: channel.toggleFavorite()
        }
    }

    AbstractButton {
        id: main
        objectName: channel.title
        anchors.left: parent.left
        anchors.right: heart.left
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        topPadding: 10
        bottomPadding: 10
        leftPadding: 0
        rightPadding: 4
        Accessible.name: channel.title
        Accessible.description: "Canlı yayını aç"
        background: null
        onClicked: channel.play()
        Keys.onReturnPressed: channel.play()
        Keys.onEnterPressed: channel.play()
        onHoveredChanged: if (hovered) PosterSound.play(channel.soundKey)
        onActiveFocusChanged: if (activeFocus) PosterSound.play(channel.soundKey)

        contentItem: Row {
            spacing: 12
            Item {
                id: tile
                objectName: "logoTile"
                width: 55
                height: 39
                anchors.verticalCenter: parent.verticalCenter

                Rectangle {
                    objectName: "logoPlaceholder"
                    anchors.fill: parent
                    visible: channel.artworkURL === ""
                    color: Style.Palette.surface
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "antenna.radiowaves.left.and.right"
                        size: 18
                    }
                }
                ChannelArtwork {
                    anchors.fill: parent
                    visible: channel.artworkURL !== ""
                    title: channel.title
                    artworkURL: channel.artworkURL
                }
                Rectangle {
                    objectName: "playOverlay"
                    anchors.fill: parent
                    visible: channel.highlighted
                    color: Qt.rgba(0, 0, 0, 0.6)
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "play.fill"
                        tone: "text"
                        size: 15
                    }
                }
                CornerMask { cornerRadius: 6; surround: channel.surround }
                FocusRing {
                    objectName: "focusRing"
                    visible: main.visualFocus
                    cornerRadius: 6
                }
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: main.availableWidth - tile.width - 12 - 4
                spacing: 4
                Text {
                    objectName: "channelTitle"
                    width: parent.width
                    text: channel.title
                    textFormat: Text.PlainText
                    color: Style.Palette.text
                    font.pixelSize: 14
                    font.weight: Font.DemiBold
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
                Text {
                    objectName: "channelLineup"
                    width: parent.width
                    text: channel.lineupLine
                    textFormat: Text.PlainText
                    color: Style.Palette.secondaryText
                    font.pixelSize: 11
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
        }

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: (mouse) => channel.openMenu(mouse.x, mouse.y)
        }
    }

    AbstractButton {
        id: heart
        objectName: Accessible.name
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: 30
        height: 32
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.name: channel.title + (channel.favorite ? " favorilerden çıkar"
                                                           : " favorilere ekle")
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: BrowseFormat.favoriteText(channel.favorite)
        background: Rectangle {
            radius: 7
            color: "transparent"
            border.width: heart.visualFocus ? 2 : 0
            border.color: Style.Palette.text
        }
        contentItem: Item {
            SymbolIcon {
                objectName: "favoriteSymbol"
                anchors.centerIn: parent
                name: channel.favorite ? "heart.fill" : "heart"
                tone: channel.favorite ? "accent" : "secondary"
                size: 15
            }
        }
        onClicked: channel.toggleFavorite()
        Keys.onReturnPressed: channel.toggleFavorite()
    }

    Rectangle {
        objectName: "separator"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Style.Palette.text
        opacity: 0.09
    }
}
