import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Access
import Velmora.Components
import Velmora.Update
import Velmora.Style as Style

// The update sheet's content: the installed version, the check's progress, the offered version
// with its notes and the download's progress, the updater's message and the buttons. It makes
// its own updater and checks as soon as it exists; going away stops whatever runs.
Rectangle {
    id: view
    objectName: "updateView"
    signal closeRequested()

    implicitWidth: 470
    implicitHeight: Math.max(315, column.implicitHeight + 56)
    color: Style.Palette.background
    radius: 13

    readonly property UpdateSheetModel model: sheetModel

    UpdateSheetModel { id: sheetModel }

    Component.onCompleted: sheetModel.shown()
    Component.onDestruction: sheetModel.hidden()

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 28
        spacing: 19

        BrandLogo { logoWidth: 108 }

        ColumnLayout {
            spacing: 6
            Text {
                text: sheetModel.title
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 29
                font.weight: Font.Bold
                font.letterSpacing: -0.7
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Text {
                objectName: "installedVersion"
                text: sheetModel.installedVersionText
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 13
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Style.Palette.hairline
        }

        RowLayout {
            objectName: "checkingRow"
            visible: sheetModel.checking
            spacing: 12
            AccessSpinner {
                implicitWidth: 18
                implicitHeight: 18
                color: Style.Palette.accent
                running: sheetModel.checking
            }
            Text {
                text: sheetModel.checkingText
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 13
            }
        }

        ColumnLayout {
            objectName: "offerBlock"
            visible: sheetModel.showsOffer
            Layout.fillWidth: true
            spacing: 10

            Text {
                objectName: "offerTitle"
                text: sheetModel.offerTitle
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 19
                font.weight: Font.DemiBold
            }

            ScrollView {
                id: notesScroll
                objectName: "notesScroll"
                visible: sheetModel.notes !== ""
                Layout.fillWidth: true
                Layout.preferredHeight: Math.min(110, notesText.implicitHeight)
                clip: true
                ScrollBar.vertical.policy: notesText.implicitHeight > 110 ? ScrollBar.AlwaysOn
                                                                          : ScrollBar.AsNeeded
                TextEdit {
                    id: notesText
                    objectName: "notes"
                    width: notesScroll.availableWidth
                    // Room for the scroll bar, so no line runs under it.
                    rightPadding: 14
                    text: sheetModel.notes
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    color: Style.Palette.secondaryText
                    selectionColor: Style.Palette.accentStrong
                    font.pixelSize: 13
                }
            }

            ColumnLayout {
                objectName: "downloadProgress"
                visible: sheetModel.downloading
                Layout.fillWidth: true
                spacing: 6
                RowLayout {
                    Layout.fillWidth: true
                    Text {
                        Layout.fillWidth: true
                        text: sheetModel.progressLabel
                        textFormat: Text.PlainText
                        color: Style.Palette.text
                        font.pixelSize: 12
                    }
                    Text {
                        objectName: "progressText"
                        text: sheetModel.progressText
                        textFormat: Text.PlainText
                        color: Style.Palette.secondaryText
                        font.pixelSize: 12
                    }
                }
                ProgressBar {
                    id: bar
                    objectName: "progressBar"
                    Layout.fillWidth: true
                    from: 0
                    to: 1
                    value: sheetModel.progress
                    Accessible.name: sheetModel.progressLabel
                    Accessible.description: sheetModel.progressText
                    background: Rectangle {
                        implicitHeight: 6
                        radius: 3
                        color: Style.Palette.raised
                    }
                    contentItem: Item {
                        implicitHeight: 6
                        Rectangle {
                            width: bar.visualPosition * parent.width
                            height: parent.height
                            radius: 3
                            color: Style.Palette.accent
                        }
                    }
                }
            }
        }

        Text {
            objectName: "message"
            visible: text !== ""
            Layout.fillWidth: true
            text: sheetModel.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Style.Palette.secondaryText
            font.pixelSize: 14
        }

        Item { Layout.fillHeight: true }

        RowLayout {
            Layout.fillWidth: true
            spacing: 15

            AccessLinkButton {
                text: sheetModel.closeText
                onClicked: view.closeRequested()
            }
            Item { Layout.fillWidth: true }
            Repeater {
                model: sheetModel
                PrimaryActionButton {
                    required property int index
                    required property string label
                    required prominent
                    objectName: label
                    text: label
                    onClicked: sheetModel.trigger(index)
                }
            }
        }
    }
}
