import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Components
import Velmora.Payment
import Velmora.Style as Style

// The account screen's membership block: the subscriptions at the payment provider with their
// renewal and next amount, and the way into the provider's customer portal, shown in a sheet.
// Without a customer and without a failure the block shows nothing.
ColumnLayout {
    id: root
    objectName: "membershipBlock"
    property var store
    // The embedded portal page: a component with `url`, `portalMode` and the `retryRequested`
    // and `returnRequested` signals.
    property Component browser

    readonly property alias model: block

    spacing: 12
    visible: block.hasCustomer || block.error !== ""

    MembershipBlockModel {
        id: block
        store: root.store
    }

    Component.onCompleted: block.requestSummary()

    ColumnLayout {
        visible: block.hasCustomer
        Layout.fillWidth: true
        spacing: 12

        SheetText {
            objectName: "membershipTitle"
            text: "Abonelik ve faturalar"
            font.pixelSize: 17
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }

        Repeater {
            model: block.subscriptions
            ColumnLayout {
                required property var modelData
                objectName: "subscription"
                spacing: 4
                SheetText {
                    objectName: "renewalLine"
                    visible: text !== ""
                    text: modelData.renewal
                    secondary: true
                    font.pixelSize: 13
                }
                SheetText {
                    objectName: "amountLine"
                    visible: text !== ""
                    text: modelData.amount
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
            }
        }

        PrimaryActionButton {
            objectName: "Faturalar, kart ve abonelik yönetimi"
            Layout.topMargin: 2
            text: "Faturalar, kart ve abonelik yönetimi"
            enabled: !block.opening
            onClicked: block.requestPortal()
        }
    }

    RowLayout {
        objectName: "membershipError"
        visible: block.error !== ""
        Layout.fillWidth: true
        spacing: 14
        SymbolIcon {
            name: "exclamationmark.circle"
            tone: "accent"
            size: 15
        }
        SheetText {
            objectName: "membershipErrorText"
            Layout.fillWidth: true
            text: block.error
            font.pixelSize: 13
        }
        PrimaryActionButton {
            objectName: "membershipRetry"
            text: "Tekrar dene"
            onClicked: block.requestSummary()
        }
    }

    PortalSheet {
        id: portal
        block: block
        browser: root.browser
    }
}
