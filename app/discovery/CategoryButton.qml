import QtQuick
import QtQuick.Templates as T
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// Opens the category picker; shows the chosen category's title, else "Kategoriler".
T.AbstractButton {
    id: button
    objectName: "categoryButton"
    text: AppStore.browseCategory !== "" ? AppStore.browseCategoryTitle : "Kategoriler"
    implicitHeight: 32
    implicitWidth: Math.min(220, row.implicitWidth + 24)
    leftPadding: 12
    rightPadding: 12
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    Accessible.name: text

    background: Rectangle {
        radius: 7
        color: button.hovered ? Style.Palette.raised : Style.Palette.surface
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? Style.Palette.text : Style.Palette.hairline
    }

    contentItem: Row {
        id: row
        spacing: 7
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "slider.horizontal.3"
            tone: "text"
            size: 14
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 220 - 24 - 21)
            text: button.text
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 12
            font.weight: Font.Medium
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
