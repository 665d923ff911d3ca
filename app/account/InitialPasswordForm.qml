import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Access
import Velmora.Account
import Velmora.Components
import Velmora.Style as Style

// The first password of an account that has none: a disclosure group, closed at first, with
// the two secure fields, the mismatch note, the last failure and the save button. Return in a
// field saves nothing.
ColumnLayout {
    id: root
    objectName: "initialPasswordForm"
    property var presenter
    readonly property alias model: form

    spacing: 10

    InitialPasswordModel {
        id: form
        presenter: root.presenter
    }

    // What the fields ask of their form: the focus, and Return (which does nothing here).
    QtObject {
        id: fields
        property string focusField: ""
        signal focusChanged()
        function submit() {}
    }

    AbstractButton {
        id: disclosure
        objectName: "Şifre belirle"
        hoverEnabled: true
        focusPolicy: Qt.TabFocus
        Accessible.role: Accessible.Button
        Accessible.name: "Şifre belirle"
        onClicked: form.expanded = !form.expanded
        contentItem: Row {
            spacing: 8
            SymbolIcon {
                anchors.verticalCenter: parent.verticalCenter
                name: "chevron.right"
                tone: "text"
                size: 13
                rotation: form.expanded ? 90 : 0
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Şifre belirle"
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 14
                font.weight: Font.DemiBold
                font.underline: disclosure.hovered || disclosure.visualFocus
            }
        }
        background: null
    }

    ColumnLayout {
        objectName: "initialPasswordFields"
        visible: form.expanded
        enabled: !form.saving
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 10

        AccessField {
            Layout.fillWidth: true
            form: fields
            field: "password"
            title: "Yeni şifre (8–128 karakter)"
            placeholder: "Yeni şifren"
            secure: true
            value: form.password
            onEdited: text => form.password = text
        }
        AccessField {
            Layout.fillWidth: true
            form: fields
            field: "confirmation"
            title: "Yeni şifreyi tekrar gir"
            placeholder: "Yeni şifren, bir kez daha"
            secure: true
            value: form.confirmation
            onEdited: text => form.confirmation = text
        }
        AccountText {
            objectName: "passwordMismatch"
            visible: form.mismatch
            text: "Şifreler eşleşmiyor."
            color: Style.Palette.accent
            font.pixelSize: 13
        }
        AccessError {
            objectName: "passwordIssue"
            Layout.fillWidth: true
            visible: form.issue !== ""
            message: form.issue
        }
        AccessAction {
            objectName: "savePassword"
            Layout.fillWidth: true
            text: form.saving ? "Kaydediliyor…" : "Şifreyi kaydet"
            working: form.saving
            enabled: form.canSave && !form.saving
            onClicked: form.submit()
        }
    }
}
