import QtQuick
import Velmora.Components
import Velmora.Style as Style

// An error text under the control that failed, with its symbol.
Row {
    id: root
    property string message
    objectName: "accessError"
    spacing: 7
    Accessible.role: Accessible.StaticText
    Accessible.name: message

    // The symbol is read once an error shows: the first image read loads every image format
    // plugin, which the first frame need not wait for.
    SymbolIcon {
        name: root.visible ? "exclamationmark.circle" : ""
        tone: "accent"
        size: 15
        y: 1
    }
    Text {
        objectName: "accessErrorText"
        width: root.width - 22
        text: root.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Style.Palette.text
        font.pixelSize: 13
        Accessible.ignored: true
    }
}
