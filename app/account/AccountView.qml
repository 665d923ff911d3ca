import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Access
import Velmora.Account
import Velmora.Components
import Velmora.Payment
import Velmora.Update
import Velmora.Style as Style

// The account route's screen ("Hesabım"), one scrolling column at most 850 points wide at the
// leading side: the details and viewer profiles, the access card and the membership block of
// the signed-in account (all three made afresh for another account), then the application
// section and the support and sign-out row. Without an account only the last two show.
Rectangle {
    id: screen
    objectName: "accountView"
    property var store
    readonly property alias view: accountModel

    color: Style.Palette.background

    AccountViewModel {
        id: accountModel
        store: screen.store
    }

    // Changes only when the account does, so a refresh of the same account keeps its blocks.
    readonly property string shownAccount: accountModel.accountID

    FocusInView { flickable: flick }

    Flickable {
        id: flick
        objectName: "accountScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {
            policy: flick.contentHeight > flick.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
        }

        ColumnLayout {
            id: column
            objectName: "accountColumn"
            x: 32
            y: 32
            width: Math.min(850, flick.width - 64)
            spacing: 28

            AccountText {
                objectName: "accountTitle"
                text: "Hesabım"
                font.pixelSize: 35
                font.weight: Font.Bold
                font.letterSpacing: -1.1
                Accessible.role: Accessible.Heading
            }

            Repeater {
                model: screen.shownAccount !== "" ? [screen.shownAccount] : []
                AccountProfilesView {
                    required property string modelData
                    Layout.fillWidth: true
                    store: screen.store
                    accountID: modelData
                }
            }

            AccessCard {
                visible: accountModel.hasAccount
                Layout.fillWidth: true
                view: accountModel
                store: screen.store
            }

            Repeater {
                model: screen.shownAccount !== "" ? [screen.shownAccount] : []
                MembershipBlock {
                    Layout.fillWidth: true
                    store: screen.store
                    // By its address: the web engine loads with the first payment page.
                    browser: Qt.createComponent("qrc:/Velmora/PaymentWeb/PaymentBrowser.qml")
                }
            }

            ColumnLayout {
                objectName: "appSection"
                Layout.fillWidth: true
                spacing: 13
                AccountText {
                    text: "Uygulama"
                    heading: true
                }
                RowLayout {
                    Layout.fillWidth: true
                    AccountText {
                        objectName: "versionLine"
                        text: accountModel.versionLine
                    }
                    Item { Layout.fillWidth: true }
                    AccessLinkButton {
                        text: "Güncellemeleri denetle"
                        onClicked: updateSheet.shown = true
                    }
                }
                AccountText {
                    objectName: "cachingNote"
                    Layout.fillWidth: true
                    text: accountModel.cachingNote
                    secondary: true
                    font.pixelSize: 13
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Style.Palette.hairline
            }

            RowLayout {
                objectName: "bottomRow"
                Layout.fillWidth: true
                IconLinkButton {
                    symbol: "questionmark.circle"
                    text: "Destek"
                    onClicked: accountModel.openSupport()
                }
                Item { Layout.fillWidth: true }
                IconLinkButton {
                    symbol: "rectangle.portrait.and.arrow.right"
                    text: "Çıkış yap"
                    onClicked: signOutDialog.open()
                }
            }
        }
    }

    UpdateSheet {
        id: updateSheet
        objectName: "accountUpdateSheet"
        onDismissed: shown = false
    }

    SignOutDialog {
        id: signOutDialog
        question: accountModel.signOutQuestion
        onConfirmed: accountModel.signOut()
    }
}
