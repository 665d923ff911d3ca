import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Access
import Velmora.Account
import Velmora.Components
import Velmora.Style as Style

// The editor sheet of the account block, shown while the block has an editor subject. With the
// details at hand it holds the editor, made once with their texts; without them it is empty,
// and Escape or a click outside still closes it. While a save runs nothing closes it.
Popup {
    id: sheet
    objectName: "accountEditorSheet"
    required property AccountProfilesModel profiles

    readonly property var editor: content.item ? content.item.editor : null
    readonly property bool busy: editor !== null && editor.busy

    readonly property bool shown: profiles.editorOpen
    onShownChanged: shown ? open() : close()
    onClosed: profiles.closeEditor()

    parent: Overlay.overlay
    modal: true
    dim: true
    anchors.centerIn: Overlay.overlay
    width: 420
    height: content.item ? content.item.implicitHeight : 160
    padding: 0
    focus: true
    closePolicy: busy ? Popup.NoAutoClose
        : content.item ? Popup.CloseOnEscape
        : Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        radius: 14
        color: Style.Palette.background
        border.color: Style.Palette.hairline
        // The empty sheet waits for the details.
        AccessSpinner {
            anchors.centerIn: parent
            visible: !content.item && sheet.profiles.loading
            color: Style.Palette.secondaryText
            width: 20
            height: 20
        }
    }

    contentItem: Loader {
        id: content
        objectName: "accountEditorContent"
        active: sheet.visible && sheet.profiles.hasDetails
        sourceComponent: Item {
            id: view
            objectName: "accountEditorView"
            readonly property alias editor: model
            implicitHeight: column.implicitHeight + 52

            AccountEditorModel {
                id: model
                presenter: sheet.profiles
            }

            QtObject {
                id: fields
                property string focusField: model.viewer ? "name" : "first"
                signal focusChanged()
                function submit() { model.submit() }
            }

            ColumnLayout {
                id: column
                anchors.fill: parent
                anchors.margins: 26
                spacing: 18
                enabled: !model.busy

                AccountText {
                    objectName: "editorTitle"
                    text: model.title
                    font.pixelSize: 22
                    font.weight: Font.Bold
                    Accessible.role: Accessible.Heading
                }

                AccessField {
                    visible: !model.viewer
                    Layout.fillWidth: true
                    form: fields
                    field: "first"
                    title: "Ad"
                    value: model.first
                    onEdited: text => model.first = text
                }
                AccessField {
                    visible: !model.viewer
                    Layout.fillWidth: true
                    form: fields
                    field: "last"
                    title: "Soyad"
                    value: model.last
                    onEdited: text => model.last = text
                }
                AccessField {
                    visible: !model.viewer
                    Layout.fillWidth: true
                    form: fields
                    field: "phone"
                    title: "İletişim telefonu (isteğe bağlı)"
                    value: model.phone
                    onEdited: text => model.phone = text
                }
                AccessField {
                    visible: model.viewer
                    Layout.fillWidth: true
                    form: fields
                    field: "name"
                    title: "Profil adı"
                    value: model.name
                    onEdited: text => model.name = text
                }

                AccessError {
                    objectName: "editorIssue"
                    Layout.fillWidth: true
                    visible: model.issue !== ""
                    message: model.issue
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Item { Layout.fillWidth: true }
                    PrimaryActionButton {
                        objectName: "Vazgeç"
                        text: "Vazgeç"
                        onClicked: sheet.close()
                    }
                    PrimaryActionButton {
                        objectName: "Kaydet"
                        prominent: true
                        text: "Kaydet"
                        enabled: model.valid
                        onClicked: model.submit()
                    }
                }
            }
        }
    }
}
