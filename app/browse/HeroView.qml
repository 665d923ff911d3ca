import QtQuick
import Velmora.Browse
import QtQuick.Controls
import Velmora.App
import Velmora.Artwork
import Velmora.Components
import Velmora.Style as Style

// The featured panel at the top of a discovery page: one hero item at a time with its artwork,
// caption, title and description, the play, details and favourite actions, and (with more than
// one item) a page control. Pages turn only through its buttons; each turn plays the poster
// sound. The rules are the HeroViewModel's.
Item {
    id: hero
    // A CatalogItemListModel of the hero items.
    property var items
    property color surround: Style.Palette.background
    readonly property alias model: state
    readonly property color panel: Qt.rgba(0.095, 0.073, 0.072, 1)

    implicitHeight: 272
    height: 272

    HeroViewModel {
        id: state
        items: hero.items
        width: hero.width
    }

    Rectangle {
        anchors.fill: parent
        color: hero.panel
    }

    Artwork {
        objectName: "heroArtwork"
        visible: state.showsItem
        anchors.right: parent.right
        width: Math.round(hero.width * 0.62)
        height: parent.height
        url: state.artworkURL
        fit: false
        icon: "film"
        variant: 1400
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: hero.panel }
            GradientStop { position: 0.28; color: hero.panel }
            GradientStop { position: 0.4; color: Qt.rgba(hero.panel.r, hero.panel.g, hero.panel.b, 0.97) }
            GradientStop { position: 0.55; color: Qt.rgba(hero.panel.r, hero.panel.g, hero.panel.b, 0.67) }
            GradientStop { position: 0.82; color: Qt.rgba(hero.panel.r, hero.panel.g, hero.panel.b, 0.02) }
            GradientStop { position: 1.0; color: Qt.rgba(hero.panel.r, hero.panel.g, hero.panel.b, 0.02) }
        }
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: parent.height / 2
        gradient: Gradient {
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.32) }
        }
    }

    Column {
        id: column
        objectName: "heroText"
        visible: state.showsItem
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: state.padding
        width: hero.width * state.columnFraction - 2 * state.padding
        spacing: state.spacing

        Text {
            id: caption
            objectName: "heroCaption"
            width: parent.width
            text: state.detailLine
            textFormat: Text.PlainText
            color: Style.Palette.text
            opacity: 0.84
            font.pixelSize: 12
            font.weight: Font.DemiBold
            maximumLineCount: 1
            elide: Text.ElideRight
        }
        // The title at its full size, measured: the shown title takes that height when the
        // panel has room for it, and shrinks (down to 0.75) into the room there is otherwise.
        Text {
            id: naturalTitle
            visible: false
            width: parent.width
            text: title.text
            textFormat: Text.PlainText
            font: title.font
            lineHeight: title.lineHeight
            wrapMode: Text.Wrap
            maximumLineCount: 3
        }
        Text {
            id: title
            objectName: "heroTitle"
            readonly property real room: hero.height - 2 * state.padding - caption.height
                                         - actions.height
                                         - (description.visible ? description.height + column.spacing : 0)
                                         - 2 * column.spacing
            width: parent.width
            height: Math.min(naturalTitle.implicitHeight, room)
            text: state.title
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: state.titleSize
            font.weight: Font.Bold
            font.letterSpacing: state.titleTracking
            lineHeight: 0.98
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            fontSizeMode: Text.Fit
            minimumPixelSize: Math.round(state.titleSize * 0.75)
            verticalAlignment: Text.AlignBottom
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            id: description
            objectName: "heroDescription"
            visible: state.description !== ""
            width: parent.width
            text: state.description
            textFormat: Text.PlainText
            color: Style.Palette.text
            opacity: 0.78
            font.pixelSize: state.descriptionSize
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.round(state.descriptionSize * 1.2) + 2
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        Row {
            id: actions
            spacing: 14
            topPadding: 5
            PrimaryActionButton {
                id: playButton
                objectName: "İzle"
                text: "İzle"
                prominent: true
                focusPolicy: Qt.TabFocus
                anchors.verticalCenter: parent.verticalCenter
                onClicked: AppStore.playRow(hero.items, state.selected)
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
            AbstractButton {
                id: detailsButton
                objectName: "İncele"
                text: "İncele"
                anchors.verticalCenter: parent.verticalCenter
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                padding: 4
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "İçerik bilgileri"
                onClicked: AppStore.inspectRow(hero.items, state.selected)
                Keys.onReturnPressed: clicked()
                background: Rectangle {
                    radius: 6
                    color: "transparent"
                    border.width: detailsButton.visualFocus ? 2 : 0
                    border.color: Style.Palette.text
                }
                contentItem: Text {
                    text: detailsButton.text
                    textFormat: Text.PlainText
                    color: Style.Palette.text
                    opacity: detailsButton.hovered ? 1 : 0.92
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    font.underline: detailsButton.hovered
                }
            }
            AbstractButton {
                id: favoriteButton
                objectName: Accessible.name
                anchors.verticalCenter: parent.verticalCenter
                width: 34
                height: 34
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                Accessible.name: BrowseFormat.favoriteText(state.favorite)
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: Accessible.name
                onClicked: AppStore.toggleFavoriteRow(hero.items, state.selected)
                Keys.onReturnPressed: clicked()
                background: Rectangle {
                    radius: 17
                    color: Qt.rgba(1, 1, 1, favoriteButton.hovered ? 0.17 : 0.11)
                    border.width: favoriteButton.visualFocus ? 2 : 0
                    border.color: Style.Palette.text
                }
                contentItem: Item {
                    SymbolIcon {
                        objectName: "heroFavoriteSymbol"
                        anchors.centerIn: parent
                        name: state.favorite ? "heart.fill" : "heart"
                        tone: "text"
                        size: 15
                    }
                }
            }
        }
    }

    Rectangle {
        objectName: "heroPageControl"
        visible: state.count > 1
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: state.pageControlPadding
        width: pages.implicitWidth + 4
        height: pages.implicitHeight + 4
        radius: height / 2
        color: Qt.rgba(0, 0, 0, 0.68)

        component PageButton: AbstractButton {
            id: pageButton
            property string symbol
            objectName: Accessible.name
            width: 28
            height: 28
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: Accessible.name
            background: Rectangle {
                radius: 14
                color: Qt.rgba(1, 1, 1, pageButton.hovered ? 0.14 : 0)
                border.width: pageButton.visualFocus ? 2 : 0
                border.color: Style.Palette.text
            }
            contentItem: Item {
                SymbolIcon {
                    anchors.centerIn: parent
                    name: pageButton.symbol
                    tone: "text"
                    size: 11
                }
            }
            Keys.onReturnPressed: clicked()
        }

        Row {
            id: pages
            anchors.centerIn: parent
            spacing: 3
            PageButton {
                symbol: "chevron.left"
                Accessible.name: "Önceki içerik"
                onClicked: state.step(-1)
            }
            Text {
                objectName: "heroPageText"
                anchors.verticalCenter: parent.verticalCenter
                text: state.pageText
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 11
                Accessible.name: state.pageAccessibleName
            }
            PageButton {
                symbol: "chevron.right"
                Accessible.name: "Sonraki içerik"
                onClicked: state.step(1)
            }
        }
    }

    CornerMask { cornerRadius: 14; surround: hero.surround }
}
