import QtQuick
import QtWebEngine

// One page of the payment browser: everything it may do is answered by the page stack. No
// permission, file chooser or file-system access, login dialog, client certificate, bad
// certificate, download, context menu, plugin, PDF viewer or outside scheme handler is ever
// granted.
WebEngineView {
    id: page
    required property var stack
    required property int pageId
    signal windowRequested(var request)

    settings.javascriptCanOpenWindows: true
    settings.javascriptCanAccessClipboard: false
    settings.javascriptCanPaste: false
    settings.localStorageEnabled: true
    settings.localContentCanAccessRemoteUrls: false
    settings.localContentCanAccessFileUrls: false
    settings.pluginsEnabled: false
    settings.pdfViewerEnabled: false
    settings.screenCaptureEnabled: false
    settings.webRTCPublicInterfacesOnly: true
    settings.autoLoadIconsForPage: false
    settings.showScrollBars: true
    // A link to another scheme (a bank's app) never leaves the browser for the desktop's handler.
    settings.unknownUrlSchemePolicy: WebEngineSettings.DisallowUnknownUrlSchemes

    // The bare return page, replacing a navigation the page stack cancelled.
    function loadReturnPage() {
        Qt.callLater(() => page.url = page.stack.checkoutReturnURL)
    }

    onNavigationRequested: request => {
        // 0 allow, 1 cancel, 2 cancel and load the bare return page, 3 the portal's return.
        const decision = stack.decideNavigation(pageId, request.url, request.isMainFrame, false)
        if (decision === 0) {
            request.accept()
            return
        }
        request.reject()
        if (decision === 2) loadReturnPage()
    }
    onNewWindowRequested: request => page.windowRequested(request)
    onWindowCloseRequested: stack.closePage(pageId)
    onUrlChanged: stack.pageURLChanged(pageId, url)
    onLoadProgressChanged: stack.pageLoadProgressed(pageId)
    Connections {
        target: page.stack
        function onStopRequested(id) { if (id === page.pageId) page.stop() }
    }
    onLoadingChanged: loadRequest => {
        if (loadRequest.status === WebEngineView.LoadStartedStatus) {
            stack.pageLoadStarted(pageId)
        } else if (loadRequest.status === WebEngineView.LoadStoppedStatus) {
            stack.pageFailed(pageId, true)
        } else if (loadRequest.status === WebEngineView.LoadSucceededStatus) {
            stack.pageCommitted(pageId)
        } else if (loadRequest.status === WebEngineView.LoadFailedStatus) {
            if (loadRequest.errorDomain === WebEngineView.HttpStatusCodeDomain) {
                stack.decideResponse(pageId, loadRequest.url, true, loadRequest.errorCode, "", true)
            } else {
                stack.pageFailed(pageId, loadRequest.errorDomain === WebEngineView.NoErrorDomain
                                 || loadRequest.errorCode === -3)
            }
        }
    }
    onRenderProcessTerminated: (status, code) => stack.pageTerminated(pageId)
    onFeaturePermissionRequested: (origin, feature) => page.grantFeaturePermission(origin, feature, false)
    onCertificateError: error => error.rejectCertificate()
    onContextMenuRequested: request => { request.accepted = true }
    onFileDialogRequested: request => { request.accepted = true; request.dialogReject() }
    onFileSystemAccessRequested: request => request.reject()
    onAuthenticationDialogRequested: request => { request.accepted = true; request.dialogReject() }
    onSelectClientCertificate: selection => selection.selectNone()
    onRegisterProtocolHandlerRequested: request => request.reject()
    onJavaScriptDialogRequested: request => { request.accepted = true; request.dialogReject() }
    onColorDialogRequested: request => { request.accepted = true; request.dialogReject() }
}
