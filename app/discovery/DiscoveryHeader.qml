import QtQuick
import QtQuick.Layouts
import Velmora.App
import Velmora.Style as Style

// The header row: the route's title with its item count, the in-category search field, the
// country menu (live) or the category button (every other route), and the refresh button.
RowLayout {
    id: header
    objectName: "discoveryHeader"
    signal categoriesRequested()

    spacing: 10

    ColumnLayout {
        Layout.alignment: Qt.AlignVCenter
        Layout.minimumWidth: 120
        spacing: 3
        Text {
            objectName: "discoveryTitle"
            Layout.fillWidth: true
            text: AppStore.routeTitle(AppStore.route)
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 30
            font.weight: Font.DemiBold
            font.letterSpacing: -1.1
            maximumLineCount: 1
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }
        Text {
            objectName: "discoveryCount"
            visible: AppStore.routeCountText !== ""
            text: AppStore.routeCountText
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 12
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 6
    }

    HeaderSearchField {
        id: search
        Layout.alignment: Qt.AlignVCenter
        Layout.fillWidth: true
        Layout.minimumWidth: 140
        Layout.preferredWidth: 220
        Layout.maximumWidth: 280
    }

    CountryMenu {
        Layout.alignment: Qt.AlignVCenter
        visible: AppStore.route === "live"
    }

    CategoryButton {
        Layout.alignment: Qt.AlignVCenter
        visible: AppStore.route !== "live"
        onClicked: header.categoriesRequested()
    }

    RefreshButton {
        Layout.alignment: Qt.AlignVCenter
    }
}
