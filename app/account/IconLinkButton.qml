import QtQuick
import QtQuick.Controls
import Velmora.Access
import Velmora.Components
import Velmora.Style as Style

// A link-like button with a symbol (or, while its action runs, a small spinner) before its
// title; without a title it is the symbol alone and names itself through `label`.
AccessLinkButton {
    id: control
    property string symbol
    property string iconTone: "text"
    property bool working: false
    property string label: text
    property string tip

    objectName: label
    Accessible.name: label
    ToolTip.visible: tip !== "" && hovered
    ToolTip.delay: 600
    ToolTip.text: tip

    contentItem: Row {
        spacing: 7
        Item {
            width: 15
            height: 15
            anchors.verticalCenter: parent.verticalCenter
            SymbolIcon {
                anchors.fill: parent
                visible: !control.working
                name: control.symbol
                tone: control.iconTone
                size: 15
            }
            AccessSpinner {
                objectName: "progress_" + control.label
                anchors.fill: parent
                visible: control.working
                color: Style.Palette.text
            }
            // A titled button shows the keyboard focus by its underline; the bare symbol
            // has none, so it gets a ring.
            ButtonFocusRing {
                anchors.margins: -5
                cornerRadius: 3
                visible: control.visualFocus && control.text === ""
            }
        }
        Text {
            visible: control.text !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            textFormat: Text.PlainText
            font.pixelSize: control.font.pixelSize
            font.weight: control.font.weight
            font.underline: control.hovered || control.visualFocus
            color: Style.Palette.text
        }
    }
}
