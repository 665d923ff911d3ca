import QtQuick
import QtQuick.Controls
import Velmora.App
import Velmora.Style as Style

// The country menu's list, opened under its button as soon as it is made: "Tüm ülkeler", then
// the countries that have channels. Choosing one selects it and closes the menu.
Popup {
    id: menu
    // The country menu's button, which the menu hangs from.
    property Item button
    objectName: "countryMenuPopup"
    y: menu.button.height + 6
    x: menu.button.width - width
    width: 210
    height: Math.min(list.contentHeight + 12, 420)
    padding: 6
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
    // Takes the keys while open, so that Escape reaches it and closes it.
    focus: true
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
