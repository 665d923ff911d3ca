import QtQuick
import QtQuick.Controls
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
            BusyIndicator {
                id: spinner
                objectName: "progress_" + control.text
                visible: control.working
                running: control.working
                width: 16
                height: 16
                anchors.verticalCenter: parent.verticalCenter
                contentItem: Item {
                    RotationAnimator on rotation {
                        running: spinner.running
                        from: 0; to: 360; duration: 900; loops: Animation.Infinite
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "transparent"
                        border.width: 2
                        border.color: Qt.rgba(1, 1, 1, 0.28)
                    }
                    Rectangle {
                        width: 5; height: 5; radius: 2.5
                        x: parent.width / 2 - 2.5; y: -0.5
                        color: "white"
                    }
                }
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
