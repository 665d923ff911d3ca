import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtWebEngine
import Velmora.Components
import Velmora.PaymentWeb
import Velmora.Style as Style

// The payment provider's checkout or customer portal: a thin toolbar (what the user looks at, a
// failure, retry, back to the payment page) over the page stack. Each URL gets a fresh
// off-the-record profile; windows a page opens share it and stack over the page.
Item {
    id: browser
    property url url
    property bool portalMode: false
    signal retryRequested()
    signal returnRequested()

    readonly property var stack: model.stack
    property var pages: ({})
    property var profile: null

    PaymentBrowserModel { id: model }

    Connections {
        target: browser.stack
        function onRetryRequested() { browser.retryRequested() }
        function onReturnRequested() { browser.returnRequested() }
        function onPagesRemoved(removed) {
            for (const id of removed) {
                const view = browser.pages[id]
                if (view) {
                    view.stop()
                    view.destroy()
                }
                delete browser.pages[id]
            }
            if (browser.stack.topPage === 0 && browser.profile) {
                browser.profile.destroy()
                browser.profile = null
            }
        }
    }

    Component {
        id: profileComponent
        WebEngineProfile {
            offTheRecord: true
            httpCacheType: WebEngineProfile.MemoryHttpCache
            persistentCookiesPolicy: WebEngineProfile.NoPersistentCookies
            spellCheckEnabled: false
            // An attachment or a type no page can show arrives as a download.
            // The page it came from shows the failure.
            onDownloadRequested: download => {
                download.cancel()
                const page = download.view ? download.view.pageId : browser.stack.topPage
                browser.stack.decideResponse(page, download.url, true, 0, "", false)
            }
            onPresentNotification: notification => notification.close()
        }
    }

    Component {
        id: pageComponent
        PaymentPage {
            anchors.fill: parent
            stack: browser.stack
            visible: pageId === browser.stack.topPage
            onWindowRequested: request => {
                const id = browser.stack.openWindow(pageId, request.requestedUrl, true, false)
                if (id === 0) return
                const view = browser.makePage(id)
                request.openIn(view)
            }
        }
    }

    function makePage(id) {
        const view = pageComponent.createObject(pageArea, { pageId: id, profile: browser.profile })
        browser.pages[id] = view
        return view
    }

    function show(address) {
        stack.portalMode = browser.portalMode
        const id = stack.load(address)
        if (id === 0) return
        browser.profile = profileComponent.createObject(browser)
        const view = makePage(id)
        view.url = address
    }

    // The owner's declaration may set the address before the mode: the first page waits until
    // both are in.
    QtObject { id: creation; property bool done: false }
    onUrlChanged: if (creation.done) show(url)
    onPortalModeChanged: stack.portalMode = portalMode
    Component.onCompleted: {
        creation.done = true
        if (url.toString() !== "") show(url)
    }
    Component.onDestruction: stack.teardownPages()

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Rectangle {
            objectName: "paymentToolbar"
            visible: browser.stack.toolbarVisible
            Layout.fillWidth: true
            implicitHeight: toolbarRow.implicitHeight + 12
            color: Style.Palette.surface
            RowLayout {
                id: toolbarRow
                anchors.fill: parent
                anchors.leftMargin: 12
                anchors.rightMargin: 12
                anchors.topMargin: 6
                anchors.bottomMargin: 6
                spacing: 10
                Text {
                    objectName: "paymentNotice"
                    Layout.fillWidth: true
                    text: browser.stack.notice
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    color: Style.Palette.text
                    font.pixelSize: 13
                }
                PrimaryActionButton {
                    objectName: "Tekrar yükle"
                    visible: browser.stack.retryVisible
                    text: "Tekrar yükle"
                    onClicked: browser.stack.retryCheckout()
                }
                PrimaryActionButton {
                    objectName: "Ödeme ekranına dön"
                    visible: browser.stack.backVisible
                    text: "Ödeme ekranına dön"
                    onClicked: browser.stack.closeActivePopup()
                }
            }
        }

        Item {
            id: pageArea
            objectName: "paymentPageArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
        }
    }
}
