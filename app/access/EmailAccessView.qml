import QtQuick
import QtQuick.Layouts
import Velmora.Access
import Velmora.App
import Velmora.Style as Style

// The e-mail access form: the sign-in step (address, then a password or a code request), the
// registration step, or the code step, as the form model chooses. The whole form is disabled
// while the store runs a sign-in step.
ColumnLayout {
    id: root
    objectName: "emailAccessForm"
    required property EmailAccessModel form

    spacing: 18
    enabled: !root.form.busy

    Component.onCompleted: root.form.appeared()

    Loader {
        id: stepLoader
        objectName: "emailAccessStep_" + root.form.step
        Layout.fillWidth: true
        sourceComponent: root.form.step === "code" ? codeStep
            : root.form.step === "registration" ? registrationStep
            : signInStep
    }

    // The address with its hint; shared by the sign-in and the registration step.
    component EmailBlock: Column {
        spacing: 6
        AccessField {
            width: parent.width
            form: root.form
            title: "E-posta adresi"
            placeholder: "E-posta adresini gir"
            field: "email"
            value: root.form.email
            onEdited: text => root.form.email = text
        }
        Text {
            objectName: "emailRequiredHint"
            visible: root.form.emailRequired
            text: "E-posta adresini gir."
            textFormat: Text.PlainText
            color: Style.Palette.accent
            font.pixelSize: 12
        }
    }

    // A divider, then a line of text with a link.
    component Footer: Column {
        id: footer
        property string question
        property string link
        property string linkMode
        spacing: 14
        topPadding: 7
        Rectangle { width: footer.width; height: 1; color: Style.Palette.hairline }
        Row {
            spacing: 6
            anchors.horizontalCenter: parent.horizontalCenter
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: footer.question
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 14
            }
            AccessLinkButton {
                anchors.verticalCenter: parent.verticalCenter
                text: footer.link
                font.pixelSize: 14
                onClicked: root.form.switchMode(footer.linkMode)
            }
        }
    }

    Component {
        id: signInStep
        Column {
            spacing: 18
            readonly property bool passwordMode: root.form.mode === "password"
            EmailBlock { width: parent.width }
            AccessField {
                visible: parent.passwordMode
                width: parent.width
                form: root.form
                title: "Şifre"
                placeholder: "Şifren"
                field: "password"
                secure: true
                value: root.form.password
                onEdited: text => root.form.password = text
            }
            AccessAction {
                visible: parent.passwordMode
                width: parent.width
                text: "Giriş yap"
                working: root.form.busy
                enabled: root.form.canPasswordLogin
                onClicked: root.form.passwordLogin()
            }
            AccessAction {
                visible: !parent.passwordMode
                width: parent.width
                text: "E-postama kod gönder"
                working: root.form.busy
                onClicked: root.form.requestCode()
            }
            AccessLinkButton {
                text: parent.passwordMode ? "Şifresiz giriş yap" : "Şifremle giriş yap"
                onClicked: root.form.switchMode(parent.passwordMode ? "code" : "password")
            }
            Footer {
                width: parent.width
                question: "Hesabın yok mu?"
                link: "Hesap oluştur"
                linkMode: "register"
            }
        }
    }

    Component {
        id: registrationStep
        Column {
            spacing: 18
            Row {
                width: parent.width
                spacing: 12
                AccessField {
                    width: (parent.width - 12) / 2
                    form: root.form
                    title: "Ad"
                    placeholder: "Adın"
                    field: "first"
                    value: root.form.firstName
                    onEdited: text => root.form.firstName = text
                }
                AccessField {
                    width: (parent.width - 12) / 2
                    form: root.form
                    title: "Soyad"
                    placeholder: "Soyadın"
                    field: "last"
                    value: root.form.lastName
                    onEdited: text => root.form.lastName = text
                }
            }
            EmailBlock {
                width: parent.width
                enabled: !root.form.emailLocked
                opacity: enabled ? 1 : 0.55
            }
            AccessField {
                width: parent.width
                form: root.form
                title: "Şifre (isteğe bağlı)"
                placeholder: "8–128 karakter"
                field: "password"
                secure: true
                value: root.form.password
                onEdited: text => root.form.password = text
            }
            AccessAction {
                width: parent.width
                text: root.form.emailLocked ? "Hesabımı oluştur" : "E-postamı doğrula"
                working: root.form.busy
                enabled: root.form.emailLocked ? root.form.registrationIsValid
                                               : root.form.canRequestRegistrationCode
                onClicked: root.form.emailLocked ? root.form.completeRegistration()
                                                 : root.form.requestCode()
            }
            Footer {
                width: parent.width
                question: "Zaten hesabın var mı?"
                link: "Giriş yap"
                linkMode: "password"
            }
        }
    }

    Component {
        id: codeStep
        Column {
            spacing: 18
            AccessField {
                width: parent.width
                form: root.form
                title: "E-posta doğrulama kodu"
                placeholder: "6 haneli kod"
                field: "code"
                monospaced: true
                value: root.form.code
                onEdited: text => root.form.code = text
            }
            AccessAction {
                width: parent.width
                text: root.form.verifyTitle
                working: root.form.busy
                enabled: root.form.codeComplete
                onClicked: root.form.verify()
            }
            Item {
                width: parent.width
                height: back.implicitHeight
                AccessLinkButton {
                    id: back
                    anchors.left: parent.left
                    text: root.form.backTitle
                    onClicked: root.form.editDetails()
                }
                AccessLinkButton {
                    objectName: "Tekrar gönder"
                    anchors.right: parent.right
                    text: root.form.resendTitle
                    enabled: root.form.resendEnabled
                    onClicked: root.form.requestCode()
                }
            }
        }
    }
}
