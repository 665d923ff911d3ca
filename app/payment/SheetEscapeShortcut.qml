import QtQuick
import QtQuick.Controls

// Escape closes an open sheet even while its web page holds the keyboard: the page keeps the
// key from the popup's own Escape handling. `blocked` while something above the sheet (a
// confirmation) takes Escape first.
Shortcut {
    required property Popup sheet
    property bool blocked: false

    sequences: [StandardKey.Cancel]
    enabled: sheet.opened && !blocked
    onActivated: sheet.close()
}
