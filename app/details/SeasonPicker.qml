import QtQuick
import QtQuick.Controls
import Velmora.Components
import Velmora.Style as Style

// The series sheet's season menu: the chosen season on a raised button, the seasons in its
// popup.
ComboBox {
    id: picker
    objectName: "Sezon"
    Accessible.name: "Sezon seç"
    implicitHeight: 32
    leftPadding: 12
    rightPadding: 30
    font.pixelSize: 13
    font.weight: Font.DemiBold
    // A click gives it the keys too, so the open menu takes the arrows and Return.
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    background: Rectangle {
        implicitWidth: 112
        radius: 8
        color: picker.hovered || picker.down ? Qt.lighter(Style.Palette.raised, 1.15) : Style.Palette.raised
        border.color: picker.visualFocus ? Style.Palette.text : Style.Palette.hairline
        border.width: picker.visualFocus ? 2 : 1
    }

    contentItem: Text {
        text: picker.displayText
        textFormat: Text.PlainText
        font: picker.font
        color: Style.Palette.text
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: SymbolIcon {
        x: picker.width - width - 11
        anchors.verticalCenter: picker.verticalCenter
        name: "chevron.down"
        tone: "secondary"
        size: 11
    }

    delegate: ItemDelegate {
        id: option
        required property int index
        required property string modelData
        width: ListView.view ? ListView.view.width : implicitWidth
        height: 30
        highlighted: picker.highlightedIndex === index
        contentItem: Text {
            text: option.modelData
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 13
            font.weight: option.index === picker.currentIndex ? Font.DemiBold : Font.Normal
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 6
            color: option.highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
        }
    }

    popup: Popup {
        y: picker.height + 4
        width: Math.max(picker.width, 140)
        implicitHeight: Math.min(contentItem.implicitHeight + 12, 300)
        padding: 6
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: picker.popup.visible ? picker.delegateModel : null
            currentIndex: picker.highlightedIndex
            ScrollIndicator.vertical: ScrollIndicator {}
        }
        background: Rectangle {
            radius: 9
            color: Style.Palette.raised
            border.color: Style.Palette.hairline
        }
    }
}
