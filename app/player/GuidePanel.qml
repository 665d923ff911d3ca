import QtQuick
import QtQuick.Controls
import Velmora.Style as Style

// The live channel's programme guide: its entries with their times.
PlayerPanel {
    id: panel
    property var player

    panelWidth: 352
    panelHeight: panel.player.guideEmpty ? 118 : 330
    rowSpacing: 12

    Text {
        text: "Yayın akışı"
        textFormat: Text.PlainText
        color: Style.Palette.text
        font.pixelSize: 17
        font.weight: Font.DemiBold
    }
    Rectangle { width: panel.innerWidth; height: 1; color: Style.Palette.hairline }
    ListView {
        objectName: "guideList"
        width: panel.innerWidth
        height: panel.panelHeight - 2 * panel.innerPadding - 2 * panel.rowSpacing - 1 - 22
        clip: true
        spacing: 6
        model: panel.player.programmes
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: Column {
            required property string title
            required property string detail
            width: ListView.view.width
            spacing: 2
            Text {
                text: parent.detail
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 11
            }
            Text {
                width: parent.width
                text: parent.title
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 13
                elide: Text.ElideRight
            }
        }
    }
}
