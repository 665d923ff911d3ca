import QtQuick
import QtQuick.Controls
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// The live route's country menu: "Tüm ülkeler", then the countries that have channels in the
// line-up's order. The label shows the choice ("Ülkeler" for none); the entries carry no mark.
// The menu is built the first time it opens.
AbstractButton {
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
    // the click closes the menu rather than closing and opening it again.
    OnDemandLoader {
        id: menuLoader
        anchors.fill: parent
        sourceComponent: Popup {
            id: menu
            objectName: "countryMenuPopup"
            y: button.height + 6
            x: button.width - width
            width: 210
            height: Math.min(list.contentHeight + 12, 420)
            padding: 6
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            Component.onCompleted: open()
            background: Rectangle {
                radius: 9
                color: Style.Palette.raised
                border.color: Style.Palette.hairline
            }
            contentItem: ListView {
                id: list
                clip: true
                model: AppStore.liveCountries
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: AbstractButton {
                    id: entry
                    required property int index
                    required property string choiceID
                    required property string title
                    objectName: "country_" + (choiceID === "" ? "all" : choiceID)
                    width: ListView.view.width
                    height: 30
                    hoverEnabled: true
                    text: title
                    Accessible.name: title
                    background: Rectangle {
                        radius: 5
                        color: entry.hovered ? Style.Palette.accentStrong : "transparent"
                    }
                    contentItem: Text {
                        leftPadding: 10
                        verticalAlignment: Text.AlignVCenter
                        text: entry.title
                        textFormat: Text.PlainText
                        color: Style.Palette.text
                        font.pixelSize: 13
                        elide: Text.ElideRight
                    }
                    onClicked: {
                        AppStore.chooseCountry(choiceID)
                        menu.close()
                    }
                }
            }
        }
    }
}
