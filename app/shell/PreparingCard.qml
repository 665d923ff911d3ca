import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Style as Style

// Shown while a stream is being prepared, centred over the dimmed window.
Rectangle {
    objectName: "preparingCard"
    implicitWidth: column.implicitWidth + 56
    implicitHeight: column.implicitHeight + 56
    radius: 17
    color: Style.Palette.surface
    border.color: Style.Palette.hairline

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        spacing: 13
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 32
            implicitHeight: 32
            running: parent.visible
            palette.dark: Style.Palette.text
        }
        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "Yayın açılıyor…"
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
    }
}
