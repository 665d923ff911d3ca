import QtQuick
import QtQuick.Layouts
import Velmora.Style as Style

// A titled group of settings rows on one rounded card.
ColumnLayout {
    id: section
    property string title
    default property alias rows: card.data

    spacing: 6

    Text {
        Layout.leftMargin: 4
        text: section.title
        textFormat: Text.PlainText
        color: Style.Palette.secondaryText
        font.pixelSize: 11
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.6
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight
        radius: 9
        color: Style.Palette.surface
        border.color: Style.Palette.hairline
        border.width: 1

        ColumnLayout {
            id: card
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
        }
    }
}
