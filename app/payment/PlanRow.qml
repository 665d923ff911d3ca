import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Components
import Velmora.Style as Style

// One package on sale: its title and screens, the price column and its button.
Rectangle {
    id: row
    property var plan
    signal chosen(string slug)

    objectName: "planRow_" + plan.slug
    radius: 10
    color: Style.Palette.surface
    border.color: Style.Palette.hairline
    implicitHeight: content.implicitHeight + 28

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12

        ColumnLayout {
            spacing: 4
            Layout.fillWidth: true
            SheetText {
                Layout.fillWidth: true
                text: row.plan.title
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            SheetText {
                Layout.fillWidth: true
                text: row.plan.usersLine
                secondary: true
                font.pixelSize: 13
            }
        }

        ColumnLayout {
            spacing: 4
            Layout.alignment: Qt.AlignVCenter
            SheetText {
                Layout.alignment: Qt.AlignRight
                text: row.plan.priceLine
                wrapMode: Text.NoWrap
                font.pixelSize: 15
                font.weight: Font.DemiBold
            }
            SheetText {
                Layout.alignment: Qt.AlignRight
                visible: row.plan.thenLine !== ""
                text: row.plan.thenLine
                wrapMode: Text.NoWrap
                secondary: true
                font.pixelSize: 11
            }
            SheetText {
                Layout.alignment: Qt.AlignRight
                text: row.plan.billingLine
                wrapMode: Text.NoWrap
                secondary: true
                font.pixelSize: 11
            }
        }

        PrimaryActionButton {
            objectName: row.plan.buttonLabel
            prominent: true
            text: row.plan.buttonLabel
            enabled: row.plan.rowEnabled
            Accessible.name: row.plan.accessibleLabel
            onClicked: row.chosen(row.plan.slug)
        }
    }
}
