import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Components
import Velmora.Payment
import Velmora.Style as Style

// The sheet in which a signed-in user buys or changes a viewing package: the plans on sale,
// then the checkout panel with the provider's payment page until the payment settles.
Popup {
    id: sheet
    property var store
    // Follows the store's flag; closing the sheet reports `dismissed` so the flag follows back.
    property bool shown: false
    // The embedded payment page: a component with `url` and a `retryRequested` signal.
    property Component browser
    signal dismissed()

    readonly property alias model: sheetModel

    PackagesSheetModel {
        id: sheetModel
        store: sheet.store
    }

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onOpened: sheetModel.appear()
    onClosed: {
        sheetModel.disappear()
        dismissed()
    }

    modal: true
    dim: true
    anchors.centerIn: Overlay.overlay
    width: Math.max(520, Math.min(760, Overlay.overlay ? Overlay.overlay.width - 40 : 660, 660))
    height: Math.max(440, Math.min(720, Overlay.overlay ? Overlay.overlay.height - 40 : 570, 570))
    padding: 22
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        radius: 14
        color: Style.Palette.background
        border.color: Style.Palette.hairline
    }

    contentItem: ColumnLayout {
        spacing: 14

        // The confirmation, while open, takes Escape instead.
        SheetEscapeShortcut {
            sheet: sheet
            blocked: confirmation.visible
        }

        RowLayout {
            Layout.fillWidth: true
            SheetText {
                objectName: "sheetTitle"
                Layout.fillWidth: true
                text: sheetModel.title
                font.pixelSize: 22
                font.weight: Font.Bold
                Accessible.role: Accessible.Heading
            }
            PrimaryActionButton {
                objectName: "Kapat"
                text: "Kapat"
                onClicked: sheet.close()
            }
        }

        // The plan area.
        ColumnLayout {
            visible: !sheetModel.checkoutShown
            enabled: !sheetModel.loading
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 14

            SheetText {
                Layout.fillWidth: true
                text: "Paketler belirtilen süre sonunda otomatik yenilenir."
                secondary: true
            }
            PrimaryActionButton {
                visible: sheetModel.openCheckoutLabel !== ""
                objectName: sheetModel.openCheckoutLabel
                text: sheetModel.openCheckoutLabel
                onClicked: sheet.store.resumePending()
            }
            ColumnLayout {
                visible: sheetModel.message !== ""
                spacing: 8
                SheetText {
                    Layout.fillWidth: true
                    text: sheetModel.message
                    Accessible.role: Accessible.StaticText
                }
                PrimaryActionButton {
                    objectName: "Paketleri yenile"
                    text: "Paketleri yenile"
                    onClicked: sheet.store.requestPlans()
                }
            }
            ColumnLayout {
                visible: sheetModel.listFace === "progress"
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 10
                Item { Layout.fillHeight: true }
                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: visible
                }
                SheetText {
                    Layout.alignment: Qt.AlignHCenter
                    text: "Paketler alınıyor…"
                    secondary: true
                }
                Item { Layout.fillHeight: true }
            }
            ColumnLayout {
                visible: sheetModel.listFace === "empty"
                spacing: 8
                SheetText {
                    Layout.fillWidth: true
                    text: "Şu anda satın alınabilen paket bulunmuyor."
                    secondary: true
                }
                PrimaryActionButton {
                    objectName: "Yeniden dene"
                    text: "Yeniden dene"
                    onClicked: sheet.store.requestPlans()
                }
            }
            ListView {
                objectName: "planList"
                visible: sheetModel.listFace === "list"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 8
                model: sheetModel.rows
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: PlanRow {
                    required property var model
                    width: ListView.view.width
                    plan: model
                    onChosen: slug => sheetModel.choose(slug)
                }
            }
            Item {
                visible: sheetModel.listFace !== "list" && sheetModel.listFace !== "progress"
                Layout.fillHeight: true
            }
        }

        // The checkout panel.
        ColumnLayout {
            visible: sheetModel.checkoutShown
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 14

            SheetText {
                objectName: "checkoutHeadline"
                visible: sheetModel.headline !== ""
                Layout.fillWidth: true
                text: sheetModel.headline
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            SheetText {
                visible: sheetModel.processingNote
                Layout.fillWidth: true
                text: "Ödemen işleniyor. Bankan doğrulama isterse aşağıdaki adımları tamamla."
                font.pixelSize: 13
            }
            Loader {
                objectName: "paymentPage"
                active: visible && sheet.browser !== null
                visible: sheetModel.checkoutShown && sheetModel.mainArea === "page"
                Layout.fillWidth: true
                Layout.fillHeight: true
                sourceComponent: sheet.browser
                onLoaded: {
                    item.url = Qt.binding(() => sheetModel.paymentURL)
                    item.retryRequested.connect(() => sheet.store.requestPaymentPage())
                }
            }
            ColumnLayout {
                visible: sheetModel.mainArea === "reopen"
                Layout.fillHeight: true
                PrimaryActionButton {
                    objectName: "Ödeme formunu yeniden aç"
                    prominent: true
                    text: "Ödeme formunu yeniden aç"
                    onClicked: sheet.store.requestPaymentPage()
                }
                Item { Layout.fillHeight: true }
            }
            ColumnLayout {
                visible: sheetModel.mainArea === "unverifiable"
                Layout.fillWidth: true
                Layout.fillHeight: true
                SheetText {
                    Layout.fillWidth: true
                    text: "Devam eden ödemenin paket bilgileri şu anda doğrulanamıyor."
                }
                Item { Layout.fillHeight: true }
            }
            ColumnLayout {
                visible: sheetModel.mainArea === "status"
                Layout.fillWidth: true
                Layout.fillHeight: true
                SheetText {
                    objectName: "statusMessage"
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                    Layout.bottomMargin: 16
                    text: sheetModel.statusMessage
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                }
                Item { Layout.fillHeight: true }
            }
            SheetText {
                visible: sheetModel.message !== ""
                Layout.fillWidth: true
                text: sheetModel.message
                secondary: true
                font.pixelSize: 13
            }
            RowLayout {
                Layout.fillWidth: true
                PrimaryActionButton {
                    objectName: "Paketlere dön"
                    text: "Paketlere dön"
                    onClicked: sheet.store.backToPackages()
                }
                Item { Layout.fillWidth: true }
                PrimaryActionButton {
                    visible: sheetModel.checkStatusShown
                    objectName: "Ödeme durumunu kontrol et"
                    text: "Ödeme durumunu kontrol et"
                    onClicked: sheet.store.checkStatus()
                }
            }
        }
    }

    Dialog {
        id: confirmation
        objectName: "replacementAlert"
        readonly property bool shown: sheetModel.confirming
        onShownChanged: shown ? open() : close()
        onClosed: sheetModel.cancelReplacement()
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 400
        padding: 22
        closePolicy: Popup.CloseOnEscape
        background: Rectangle {
            radius: 14
            color: Style.Palette.surface
            border.color: Style.Palette.hairline
        }
        contentItem: ColumnLayout {
            spacing: 10
            SheetText {
                Layout.fillWidth: true
                text: "Ödeme paketini değiştirmek istiyor musun?"
                font.pixelSize: 16
                font.weight: Font.Bold
            }
            SheetText {
                Layout.fillWidth: true
                text: sheetModel.confirmationMessage
                secondary: true
            }
            RowLayout {
                Layout.topMargin: 8
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                PrimaryActionButton {
                    objectName: "Vazgeç"
                    text: "Vazgeç"
                    onClicked: confirmation.close()
                }
                PrimaryActionButton {
                    objectName: "Paketi değiştir"
                    prominent: true
                    text: "Paketi değiştir"
                    onClicked: sheetModel.confirmReplacement()
                }
            }
        }
    }
}
