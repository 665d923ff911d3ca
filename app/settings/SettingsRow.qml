import QtQuick
import QtQuick.Layouts
import Velmora.Style as Style

// One row of a settings card: a label on the left, a value or a control on the right, and a
// hairline above every row but the first.
Item {
    id: row
    property string label
    property string value
    property bool first: false
    default property alias trailing: trailingSlot.data

    Layout.fillWidth: true
    implicitHeight: 31

    Rectangle {
        visible: !row.first
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        height: 1
        color: Style.Palette.hairline
    }

    Text {
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.label
        textFormat: Text.PlainText
        color: Style.Palette.text
        font.pixelSize: 13
    }

    Text {
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        visible: row.value !== ""
        text: row.value
        textFormat: Text.PlainText
        color: Style.Palette.secondaryText
        font.pixelSize: 13
    }

    Item {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: childrenRect.width
        height: childrenRect.height
    }
}
