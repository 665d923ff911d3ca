import QtQuick
import QtQuick.Templates as T
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// The in-category search: every edit goes to the store's query of the route; the clear button
// (shown while the query is not empty, spaces included) empties it and keeps the caret here.
Rectangle {
    id: field
    objectName: "headerSearch"
    readonly property alias input: input

    implicitHeight: 32
    radius: 7
    color: Style.Palette.surface
    border.width: 1
    border.color: input.activeFocus ? Style.Palette.accent : Style.Palette.hairline

    SymbolIcon {
        id: glass
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        name: "magnifyingglass"
        size: 14
    }

    // The template with the look of the style's field (no background, the caret's own line):
    // the style's field would be compiled and built for a placeholder alone.
    T.TextField {
        id: input
        objectName: "headerSearchInput"
        anchors.left: glass.right
        anchors.leftMargin: 8
        anchors.right: clear.visible ? clear.left : parent.right
        anchors.rightMargin: clear.visible ? 4 : 10
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: Math.max(contentHeight + topPadding + bottomPadding,
                                 placeholder.implicitHeight + topPadding + bottomPadding)
        padding: 0
        leftPadding: 4
        verticalAlignment: TextInput.AlignVCenter
        color: Style.Palette.text
        placeholderText: AppStore.searchPlaceholder
        placeholderTextColor: Style.Palette.secondaryText
        selectionColor: Style.Palette.accentStrong
        selectedTextColor: Style.Palette.text
        font.pixelSize: 13
        Accessible.name: AppStore.searchPlaceholder
        // The store holds the text; a route change shows that route's own query.
        text: AppStore.browseQuery
        onTextEdited: AppStore.setSearchText(text)

        Text {
            id: placeholder
            objectName: "headerSearchPlaceholder"
            x: input.leftPadding
            y: input.topPadding
            width: input.width - (input.leftPadding + input.rightPadding)
            height: input.height - (input.topPadding + input.bottomPadding)
            text: input.placeholderText
            textFormat: Text.PlainText
            font: input.font
            color: input.placeholderTextColor
            verticalAlignment: input.verticalAlignment
            visible: !input.length && !input.preeditText
            elide: Text.ElideRight
            renderType: input.renderType
        }
    }

    T.AbstractButton {
        id: clear
        objectName: "clearSearch"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 22
        height: 22
        visible: AppStore.browseQuery !== ""
        focusPolicy: Qt.NoFocus
        Accessible.name: "Kategori aramasını temizle"
        background: null
        contentItem: Item {
            SymbolIcon {
                anchors.centerIn: parent
                name: "xmark.circle.fill"
                size: 14
            }
        }
        onClicked: {
            AppStore.setSearchText("")
            input.forceActiveFocus()
        }
    }
}
