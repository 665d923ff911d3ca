import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Access
import Velmora.Account
import Velmora.Components
import Velmora.Style as Style

// The account's details and viewer profiles, for the account it was made for: the details
// card (with the first password when the service allows one), the profiles card, the loading
// line or the failure with its retry, and the editor sheet.
ColumnLayout {
    id: root
    objectName: "accountProfiles"
    property var store
    property string accountID
    readonly property alias model: profiles

    spacing: 22

    AccountProfilesModel {
        id: profiles
        store: root.store
        accountID: root.accountID
    }

    Component.onCompleted: profiles.start()

    // A label and its value in the details grid; an empty value reads "Eklenmedi".
    component DetailLabel: AccountText {
        secondary: true
        wrapMode: Text.NoWrap
    }
    component DetailValue: TextEdit {
        Layout.fillWidth: true
        readOnly: true
        selectByMouse: true
        textFormat: TextEdit.PlainText
        wrapMode: TextEdit.Wrap
        color: Style.Palette.text
        selectionColor: Style.Palette.accentStrong
        selectedTextColor: "white"
        font.pixelSize: 14
    }

    AccountCard {
        objectName: "detailsCard"
        visible: profiles.hasDetails
        Layout.fillWidth: true
        spacing: 17

        RowLayout {
            Layout.fillWidth: true
            AccountText {
                text: "Hesap bilgileri"
                heading: true
            }
            Item { Layout.fillWidth: true }
            AccessLinkButton {
                text: "Düzenle"
                objectName: "Hesap bilgilerini düzenle"
                Accessible.name: "Hesap bilgilerini düzenle"
                onClicked: profiles.editContact()
            }
        }

        GridLayout {
            Layout.fillWidth: true
            columns: 2
            columnSpacing: 24
            rowSpacing: 10
            DetailLabel { text: "Ad soyad" }
            DetailValue { objectName: "nameValue"; text: profiles.nameValue }
            DetailLabel { text: "Giriş e-postası" }
            DetailValue { objectName: "emailValue"; text: profiles.emailValue }
            DetailLabel { text: "İletişim telefonu" }
            DetailValue { objectName: "phoneValue"; text: profiles.phoneValue }
        }

        Rectangle {
            visible: profiles.canSetPassword
            Layout.fillWidth: true
            implicitHeight: 1
            color: Style.Palette.hairline
        }
        // A fresh form each time it comes on screen.
        Loader {
            objectName: "initialPasswordLoader"
            active: profiles.canSetPassword
            visible: active
            Layout.fillWidth: true
            Layout.maximumWidth: 390
            sourceComponent: InitialPasswordForm { presenter: profiles }
        }
        AccountText {
            objectName: "passwordMessage"
            visible: profiles.passwordMessage !== ""
            Layout.fillWidth: true
            text: profiles.passwordMessage
            font.pixelSize: 13
        }
    }

    AccountCard {
        objectName: "profilesCard"
        visible: profiles.hasDetails
        enabled: !profiles.switching
        Layout.fillWidth: true
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 2
            AccountText {
                text: "İzleyici profilleri"
                heading: true
            }
            Item { Layout.fillWidth: true }
            IconLinkButton {
                symbol: "plus"
                text: "Profil ekle"
                onClicked: profiles.addViewer()
            }
        }

        Repeater {
            model: profiles.profiles
            ProfileRow {
                Layout.fillWidth: true
                block: profiles
            }
        }
    }

    RowLayout {
        objectName: "detailsLoading"
        visible: profiles.loading
        spacing: 10
        AccessSpinner {
            color: Style.Palette.secondaryText
            width: 14
            height: 14
        }
        AccountText {
            text: "Hesap bilgileri yükleniyor…"
            secondary: true
            font.pixelSize: 13
        }
    }

    RowLayout {
        objectName: "detailsError"
        visible: profiles.error !== ""
        Layout.fillWidth: true
        spacing: 14
        AccessError {
            Layout.fillWidth: true
            message: profiles.error
        }
        PrimaryActionButton {
            objectName: "detailsRetry"
            text: "Tekrar dene"
            onClicked: profiles.retry()
        }
    }

    AccountEditorSheet {
        profiles: profiles
    }
}
