import QtQuick
import QtQuick.Controls
import Velmora.Style as Style

// A panel of the player: a popup that opens above its button while `shown`, and reports its
// dismissal (a press elsewhere) through `dismissed`.
Popup {
    id: panel
    property bool shown: false
    property real panelWidth: 300
    property real panelHeight: -1
    property real rowSpacing: 14
    property real innerPadding: 18
    readonly property real innerWidth: panelWidth - 2 * innerPadding
    default property alias content: column.data
    signal dismissed()

    visible: shown
    onClosed: if (shown) dismissed()
    modal: false
    focus: true
    closePolicy: Popup.CloseOnPressOutsideParent
    padding: 0
    width: panelWidth
    height: panelHeight > 0 ? panelHeight : column.implicitHeight
    // Above its button, centred on it; the margins keep it inside the window.
    margins: 12
    x: parent ? parent.width / 2 - width / 2 : 0
    y: -height - 10

    background: Rectangle {
        color: Style.Palette.surface
        radius: 12
        border.color: Style.Palette.hairline
    }

    contentItem: Column {
        id: column
        padding: panel.innerPadding
        spacing: panel.rowSpacing
        clip: true
    }
}
