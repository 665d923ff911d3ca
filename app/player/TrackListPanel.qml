import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Components
import Velmora.Style as Style

// The audio or subtitle panel: a title over the tracks, the chosen one checked.
PlayerPanel {
    id: panel
    property string title
    property var tracks
    signal chosen(int id)

    panelWidth: 300
    rowSpacing: 14

    Text {
        text: panel.title
        textFormat: Text.PlainText
        color: Style.Palette.text
        font.pixelSize: 17
        font.weight: Font.Bold
    }
    Text {
        visible: panel.tracks.count === 0
        topPadding: 12
        bottomPadding: 12
        text: "Kullanılabilir parça bulunamadı."
        textFormat: Text.PlainText
        color: Style.Palette.secondaryText
        font.pixelSize: 13
    }
    ListView {
        objectName: "trackList"
        visible: panel.tracks.count > 0
        width: panel.innerWidth
        // From the row count: a list sized by its content would make no rows at height 0.
        height: Math.min(count * 40 - 4, 260)
        clip: true
        spacing: 4
        model: panel.tracks
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
        delegate: Button {
            id: row
            required property int rowId
            required property string title
            required property bool selected
            readonly property bool playerControl: true
            objectName: title
            width: ListView.view.width
            height: 36
            padding: 10
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.name: title
            onClicked: panel.chosen(rowId)
            background: Rectangle {
                radius: 7
                color: row.down ? Qt.rgba(1, 1, 1, 0.12)
                     : row.hovered || row.visualFocus ? Qt.rgba(1, 1, 1, 0.07) : "transparent"
            }
            contentItem: RowLayout {
                Text {
                    Layout.fillWidth: true
                    text: row.title
                    textFormat: Text.PlainText
                    color: Style.Palette.text
                    font.pixelSize: 13
                    elide: Text.ElideRight
                }
                SymbolIcon {
                    visible: row.selected
                    name: "checkmark"
                    tone: "text"
                    size: 14
                }
            }
        }
    }
}
