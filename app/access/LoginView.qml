import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Access
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// The sign-in screen: the picture on the leading side, and a scrollable column with the title,
// the subtitle, the e-mail access form (or the account-reload panel) and the error line. The
// form owns the mode for as long as the screen is shown; the screen follows it.
Rectangle {
    id: root
    objectName: "routeView_login"
    color: Style.Palette.background

    EmailAccessModel {
        id: form
        store: AppStore
    }

    LoginViewModel {
        id: screen
        store: AppStore
        mode: form.mode
        width: root.width
    }

    readonly property alias form: form

    AccessArtwork {
        id: artwork
        width: screen.artworkWidth
        height: parent.height
        visible: width > 0
    }

    FocusInView { flickable: scroll }

    Flickable {
        id: scroll
        objectName: "loginScroll"
        anchors.left: artwork.right
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: page.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        T.ScrollBar.vertical: PageScrollBar { policy: T.ScrollBar.AsNeeded }

        Item {
            id: page
            width: scroll.width
            height: Math.max(scroll.height, column.implicitHeight + 64)

            ColumnLayout {
                id: column
                objectName: "loginColumn"
                width: Math.min(screen.formMaximumWidth, parent.width - 64)
                anchors.centerIn: parent
                spacing: 26

                ColumnLayout {
                    spacing: 9
                    Layout.fillWidth: true
                    Text {
                        objectName: "loginTitle"
                        Layout.fillWidth: true
                        text: screen.title
                        textFormat: Text.PlainText
                        color: Style.Palette.text
                        font.pixelSize: 39
                        font.weight: Font.Bold
                        font.letterSpacing: -1.4
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    Text {
                        objectName: "loginSubtitle"
                        Layout.fillWidth: true
                        text: screen.subtitle
                        textFormat: Text.PlainText
                        color: Style.Palette.secondaryText
                        font.pixelSize: 15
                        lineHeight: 1.15
                        wrapMode: Text.Wrap
                    }
                }

                Loader {
                    Layout.fillWidth: true
                    sourceComponent: screen.showsReloadPanel ? reloadPanel : accessForm
                }

                AccessError {
                    Layout.fillWidth: true
                    visible: AppStore.error !== ""
                    message: AppStore.error
                }
            }
        }
    }

    Component {
        id: accessForm
        EmailAccessView { form: root.form }
    }

    Component {
        id: reloadPanel
        ColumnLayout {
            objectName: "accountReloadPanel"
            spacing: 18
            enabled: !AppStore.signingIn
            AccessAction {
                Layout.fillWidth: true
                text: "Hesabımı yükle"
                working: AppStore.signingIn
                onClicked: screen.reloadAccount()
                Component.onCompleted: forceActiveFocus()
            }
            AccessLinkButton {
                text: "Başka hesapla giriş yap"
                onClicked: screen.signInWithAnotherAccount()
            }
        }
    }
}
