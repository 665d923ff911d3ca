import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// Opens the search sheet; the key itself is a command of the menu bar.
T.AbstractButton {
    id: button
    objectName: "searchButton"
    implicitHeight: 36
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    hoverEnabled: true
    onClicked: AppStore.showSearch = true
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    T.ToolTip.visible: hovered
    T.ToolTip.delay: 600
    T.ToolTip.text: "Film, dizi veya kanal ara (Ctrl+F)"
    Accessible.name: "Ara"

    background: Rectangle {
        radius: 8
        color: button.hovered ? Style.Palette.raised : Style.Palette.surface
        border.color: Style.Palette.hairline
        border.width: 1

        ButtonFocusRing {
            cornerRadius: parent.radius
            visible: button.visualFocus
        }
    }

    contentItem: RowLayout {
        spacing: 9
        SymbolIcon {
            Layout.leftMargin: 12
            name: "magnifyingglass"
            tone: "text"
            size: 15
        }
        Text {
            text: "Ara"
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 14
            font.weight: Font.Medium
        }
        Item { Layout.fillWidth: true }
        Text {
            Layout.rightMargin: 12
            text: "Ctrl F"
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 11
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
    }
}
