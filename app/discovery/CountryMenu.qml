import QtQuick
import QtQuick.Templates as T
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// The live route's country menu: "Tüm ülkeler", then the countries that have channels in the
// line-up's order. The label shows the choice ("Ülkeler" for none); the entries carry no mark.
// The menu is built the first time it opens.
T.AbstractButton {
    id: button
    objectName: "countryMenu"
    text: AppStore.countryMenuTitle
    implicitHeight: 32
    implicitWidth: row.implicitWidth + 24
    leftPadding: 12
    rightPadding: 12
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: text
    Accessible.role: Accessible.ButtonMenu
    readonly property bool menuShown: menuLoader.item !== null && menuLoader.item.visible
    onClicked: {
        if (menuLoader.item === null) menuLoader.wanted = true
        else if (menuLoader.item.visible) menuLoader.item.close()
        else menuLoader.item.open()
    }

    background: Rectangle {
        radius: 7
        color: button.hovered || button.menuShown ? Style.Palette.raised : Style.Palette.surface
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? Style.Palette.text : Style.Palette.hairline
    }

    contentItem: Row {
        id: row
        spacing: 7
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "globe"
            tone: "text"
            size: 14
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 12
            font.weight: Font.Medium
            maximumLineCount: 1
        }
    }

    // Fills the button, so that a press on the button counts as inside the menu's parent and
    // the click closes the menu rather than closing and opening it again. By its address, so
    // that the menu is compiled only when it first opens.
    OnDemandLoader {
        id: menuLoader
        anchors.fill: parent
        address: "qrc:/Velmora/Discovery/CountryMenuPopup.qml"
        properties: ({ button: button })
    }
}
