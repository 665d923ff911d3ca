import QtQuick
import QtQuick.Layouts
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// The navigation column: brand, search, the routes, and the account at the foot.
Rectangle {
    id: sidebar
    required property Item shell
    property bool compact: false

    objectName: "sidebar"
    implicitWidth: compact ? 162 : 196
    color: Style.Palette.sidebar

    Rectangle {
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 1
        color: Style.Palette.hairline
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: sidebar.compact ? 12 : 16
        anchors.rightMargin: sidebar.compact ? 12 : 16
        anchors.topMargin: sidebar.compact ? 24 : 30
        anchors.bottomMargin: 16
        spacing: 0

        StartTraceMark { what: "sidebar" }
        BrandLogo {
            objectName: "brandLogo"
            Layout.leftMargin: 7
            Layout.bottomMargin: 26
            logoWidth: sidebar.compact ? 118 : 141
        }

        StartTraceMark { what: "sidebar search" }
        SearchButton {
            Layout.fillWidth: true
            Layout.bottomMargin: 22
        }

        StartTraceMark { what: "sidebar routes" }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            RouteButton { route: "home"; shell: sidebar.shell }
            RouteButton { route: "live"; shell: sidebar.shell }
            RouteButton { route: "movies"; shell: sidebar.shell }
            RouteButton { route: "series"; shell: sidebar.shell }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            Layout.topMargin: 14
            Layout.bottomMargin: 14
            implicitHeight: 1
            color: Style.Palette.hairline
        }

        StartTraceMark { what: "sidebar favourites" }
        RouteButton { route: "favorites"; shell: sidebar.shell }

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 18
        }

        Text {
            objectName: "fixtureBadge"
            visible: AppStore.fixtureMode
            Layout.leftMargin: 12
            Layout.bottomMargin: 8
            text: "Test oturumu"
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 11
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.leftMargin: 6
            Layout.rightMargin: 6
            Layout.bottomMargin: 10
            implicitHeight: 1
            color: Style.Palette.hairline
        }

        StartTraceMark { what: "sidebar account" }
        RouteButton {
            route: "account"
            shell: sidebar.shell
            // The package, or for a trial account without one "Deneme hesabı".
            subtitle: !AppStore.hasSession ? ""
                : AppStore.accountPackageTitle !== "" ? AppStore.accountPackageTitle
                : AppStore.accountTrial ? "Deneme hesabı" : ""
        }
    }
}
