import QtQuick
import QtQuick.Layouts
import Velmora.App
import Velmora.Discovery
import Velmora.Style as Style

// What a signed-in viewer sees: the sidebar, and beside it the trial banner over the page of
// the current route. The sidebar narrows below 1060 points of width.
Item {
    id: shell
    objectName: "navigationShell"
    // The route entry under the pointer; empty for none.
    property string hoveredRoute: ""
    readonly property bool compact: width < 1060
    // While a playback is shown or prepared the shell takes no input.
    readonly property bool blocked: AppStore.playing || AppStore.preparingPlayback
    enabled: !blocked
    Accessible.ignored: blocked

    // The build's parts in the start trace, in creation order.
    StartTraceMark { what: "shell" }

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Sidebar {
            Layout.fillHeight: true
            Layout.preferredWidth: implicitWidth
            shell: shell
            compact: shell.compact
        }

        ColumnLayout {
            objectName: "mainColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            StartTraceMark { what: "trial banner" }
            TrialBanner {
                Layout.fillWidth: true
                visible: AppStore.hasSession && status !== "none"
            }

            StartTraceMark { what: "discovery view" }
            // Every catalogue route shows the discovery screen.
            // Hidden on the account route, where the Loader below carries that route's name.
            DiscoveryView {
                objectName: AppStore.route === "account" ? "discoveryView" : "routeView_" + AppStore.route
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: AppStore.route !== "account"
            }

            StartTraceMark { what: "account loader" }
            // The account route's screen, by its address so that it is compiled only when the
            // route is first shown.
            Loader {
                objectName: "routeView_account"
                active: AppStore.route === "account"
                visible: active
                Layout.fillWidth: true
                Layout.fillHeight: true
                Component.onCompleted: setSource("qrc:/Velmora/Account/AccountView.qml",
                                                 { store: AppStore })
            }
        }
    }

    // Every object made; the tree's completion (bindings, layouts, onCompleted) follows.
    StartTraceMark { what: "shell's last object" }
}
