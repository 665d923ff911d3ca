import QtQuick
import QtQuick.Layouts
import Velmora.Access
import Velmora.Account
import Velmora.Components
import Velmora.Style as Style

// The access card: the package, whether the account may watch and until when, the service's
// note, and the ways to the packages sheet and to a fresh package state.
AccountCard {
    id: card
    objectName: "accessCard"
    required property AccountViewModel view
    property var store

    padding: 23
    spacing: 17

    // A label and its value on one line; one element for accessibility.
    component AccessRow: RowLayout {
        id: accessRow
        property string label
        property string value
        Layout.fillWidth: true
        spacing: 14
        Accessible.role: Accessible.StaticText
        Accessible.name: label + ": " + value
        AccountText {
            Layout.alignment: Qt.AlignTop
            text: accessRow.label
            secondary: true
            wrapMode: Text.NoWrap
            Accessible.ignored: true
        }
        AccountText {
            objectName: "accessValue_" + accessRow.label
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            horizontalAlignment: Text.AlignRight
            text: accessRow.value
            Accessible.ignored: true
        }
    }

    ColumnLayout {
        spacing: 6
        AccountText {
            text: "İzleme paketi"
            secondary: true
            font.pixelSize: 13
            font.weight: Font.Medium
        }
        AccountText {
            objectName: "packageName"
            text: card.view.packageName
            font.pixelSize: 26
            font.weight: Font.DemiBold
            Accessible.role: Accessible.Heading
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Style.Palette.hairline
    }

    AccessRow {
        label: "Erişim"
        value: card.view.access
    }
    AccessRow {
        visible: card.view.accessEnd !== ""
        label: "İzleme erişiminin sonu"
        value: card.view.accessEnd
    }
    AccountText {
        objectName: "accountMessage"
        visible: card.view.message !== ""
        Layout.fillWidth: true
        text: card.view.message
        secondary: true
        font.pixelSize: 13
    }

    RowLayout {
        Layout.topMargin: 2
        spacing: 18
        PrimaryActionButton {
            objectName: "Paketleri görüntüle"
            prominent: true
            text: "Paketleri görüntüle"
            onClicked: card.store.openPackages()
        }
        IconLinkButton {
            symbol: "arrow.clockwise"
            text: "Paket bilgisini yenile"
            working: card.view.refreshing
            enabled: !card.view.refreshing
            onClicked: card.view.refreshPackage()
        }
    }
}
