import QtQuick
import QtQuick.Layouts
import Velmora.Style as Style

// A card of the account screen: its content in a column on the surface colour.
Rectangle {
    id: card
    property real padding: 22
    property alias spacing: column.spacing
    default property alias content: column.data

    radius: 12
    color: Style.Palette.surface
    implicitWidth: column.implicitWidth + 2 * padding
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: card.padding
    }
}
