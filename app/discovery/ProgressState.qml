import QtQuick
import QtQuick.Controls
import Velmora.Style as Style

// Work under way: a spinner and its text, centred in at least 180 points of height.
Item {
    id: state
    property string text

    implicitHeight: 180
    height: implicitHeight

    Column {
        anchors.centerIn: parent
        spacing: 12
        BusyIndicator {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 30
            height: 30
            running: state.visible
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: state.text
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 13
        }
    }
}
