import QtQuick
import Velmora.Components
import Velmora.Style as Style

// The primary button of the access forms: full width, prominent, with a spinner in front of
// the title while its action runs. Its users disable it.
PrimaryActionButton {
    id: control
    property bool working: false

    objectName: text
    prominent: true
    implicitHeight: 44
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    contentItem: Item {
        implicitHeight: label.implicitHeight
        Row {
            anchors.centerIn: parent
            spacing: 9
            AccessSpinner {
                objectName: "progress_" + control.text
                visible: control.working
                color: label.color
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                id: label
                text: control.text
                textFormat: Text.PlainText
                font: control.font
                color: !control.enabled ? Style.Palette.secondaryText : "white"
                anchors.verticalCenter: parent.verticalCenter
            }
        }
    }
}
