import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Access
import Velmora.Components
import Velmora.Style as Style

// One row of the profiles card: the avatar letter, the name, and either the "Seçili" mark or
// the switch button; viewer rows (not the owner's) also have their edit button.
RowLayout {
    id: row
    required property string viewerID
    required property string name
    required property string letter
    required property bool active
    required property bool owner
    property var block

    objectName: "profileRow_" + (owner ? "owner" : viewerID)
    spacing: 12

    Rectangle {
        objectName: "avatar"
        implicitWidth: 39
        implicitHeight: 39
        radius: 10
        color: row.active ? Style.Palette.accentStrong : Style.Palette.raised
        Accessible.ignored: true
        Text {
            anchors.centerIn: parent
            text: row.letter
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 17
            font.weight: Font.Bold
        }
    }

    AccountText {
        objectName: "profileName"
        Layout.fillWidth: true
        text: row.name
        wrapMode: Text.NoWrap
        elide: Text.ElideRight
        maximumLineCount: 1
        font.weight: Font.DemiBold
    }

    Row {
        objectName: "selectedMark"
        visible: row.active
        spacing: 6
        Accessible.role: Accessible.StaticText
        Accessible.name: "Seçili"
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark.circle.fill"
            tone: "accent"
            size: 15
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "Seçili"
            textFormat: Text.PlainText
            color: Style.Palette.accent
            font.pixelSize: 13
            font.weight: Font.Medium
        }
    }

    AccessLinkButton {
        visible: !row.active
        text: "Profile geç"
        objectName: row.name + " profiline geç"
        Accessible.name: row.name + " profiline geç"
        onClicked: row.block.switchViewer(row.viewerID)
    }

    IconLinkButton {
        visible: !row.owner
        symbol: "pencil"
        label: row.name + " profilini düzenle"
        tip: "Profili düzenle"
        onClicked: row.block.editViewer(row.viewerID, row.name)
    }
}
