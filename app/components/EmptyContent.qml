import QtQuick
import QtQuick.Layouts
import Velmora.Style as Style

// An empty state: a symbol on a disc, a title and a wrapped explanation, centred.
Item {
    id: root
    property string icon
    property string title
    property string detail

    implicitWidth: 436
    implicitHeight: Math.max(240, column.implicitHeight + 56)

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: Math.max(0, root.width - 56)
        spacing: 12

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 54
            implicitHeight: 54
            radius: 27
            color: Style.Palette.raised
            SymbolIcon {
                anchors.centerIn: parent
                name: root.icon
                size: 25
            }
        }

        Text {
            objectName: "emptyContentTitle"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: column.width
            text: root.title
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 23
            font.weight: Font.Bold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 380
            visible: text !== ""
            text: root.detail
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 14
            lineHeight: 1.2
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
