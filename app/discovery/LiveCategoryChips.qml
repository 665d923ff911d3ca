import QtQuick
import QtQuick.Controls
import Velmora.App
import Velmora.Style as Style

// The live route's categories of the chosen country as a scrolling row of chips, each with its
// channel count; the effective live category's chip is marked.
ListView {
    id: chips
    objectName: "liveCategoryChips"
    orientation: ListView.Horizontal
    spacing: 8
    height: 34 + 10
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    model: AppStore.liveCategories
    ScrollBar.horizontal: ScrollBar {
        policy: ScrollBar.AsNeeded
        height: 5
        y: chips.height - height
    }

    delegate: AbstractButton {
        id: chip
        required property string choiceID
        required property string title
        required property string countText
        required property bool chosen
        objectName: "chip_" + choiceID
        height: 34
        leftPadding: 14
        rightPadding: 14
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        checkable: false
        Accessible.name: title + ", " + countText + " kanal"
        Accessible.role: Accessible.RadioButton
        Accessible.checked: chosen
        onClicked: AppStore.chooseLiveCategory(choiceID)

        background: Rectangle {
            radius: 17
            color: chip.chosen ? Style.Palette.accent
                 : chip.hovered ? Style.Palette.raised : Style.Palette.surface
            border.width: chip.visualFocus ? 2 : (chip.chosen ? 0 : 1)
            border.color: chip.visualFocus ? Style.Palette.text : Style.Palette.hairline
        }
        contentItem: Row {
            spacing: 7
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.title
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 13
                font.weight: chip.chosen ? Font.DemiBold : Font.Medium
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.countText
                textFormat: Text.PlainText
                color: chip.chosen ? Style.Palette.text : Style.Palette.secondaryText
                opacity: chip.chosen ? 0.85 : 1
                font.pixelSize: 11
            }
        }
    }
}
