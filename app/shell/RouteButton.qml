import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// One sidebar entry. The shell keeps which entry is under the pointer (`shell.hoveredRoute`):
// a leave only clears its own route, so moving straight onto a neighbour keeps the neighbour.
T.AbstractButton {
    id: button
    required property string route
    required property Item shell
    property string subtitle

    readonly property bool selected: AppStore.route === route
    readonly property bool pointed: shell.hoveredRoute === route

    objectName: "routeButton_" + route
    implicitHeight: route === "account" ? 52 : 39
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    Layout.fillWidth: true
    hoverEnabled: true
    onClicked: AppStore.selectRoute(route)
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    onHoveredChanged: {
        if (hovered) shell.hoveredRoute = route
        else if (shell.hoveredRoute === route) shell.hoveredRoute = ""
    }

    Accessible.role: Accessible.Button
    Accessible.name: titleText.text
    Accessible.selected: selected

    background: Rectangle {
        radius: 8
        color: button.selected ? Style.Palette.raised : button.pointed ? Style.Palette.surface : "transparent"

        Rectangle {
            visible: button.selected
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 3
            height: 16
            radius: 1.5
            color: Style.Palette.accent
        }

        ButtonFocusRing {
            cornerRadius: parent.radius
            visible: button.visualFocus
        }
    }

    contentItem: RowLayout {
        spacing: 11
        Item {
            Layout.leftMargin: 12
            implicitWidth: 21
            implicitHeight: 18
            SymbolIcon {
                anchors.centerIn: parent
                name: Routes.symbols[button.route] + (button.selected ? ".fill" : "")
                tone: button.selected ? "accent" : "secondary"
                size: 18
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            Text {
                id: titleText
                objectName: "routeTitle_" + button.route
                Layout.fillWidth: true
                text: AppStore.routeTitle(button.route)
                textFormat: Text.PlainText
                color: button.selected ? Style.Palette.text : Style.Palette.secondaryText
                font.pixelSize: 14
                font.weight: button.selected ? Font.Bold : Font.Medium
            }
            Text {
                objectName: "routeSubtitle_" + button.route
                Layout.fillWidth: true
                visible: text !== ""
                text: button.subtitle
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 11
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
