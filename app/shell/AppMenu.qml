import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Velmora.Style as Style

// A menu of the menu bar in the application's dark look, each item with its shortcut.
T.Menu {
    id: menu

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    margins: 0
    overlap: 1
    topPadding: 6
    bottomPadding: 6

    // The menu's actions and separators. Their items are made when the menu first opens, so
    // that the start builds none; the actions' shortcuts hold from the start.
    default property list<QtObject> entries
    property bool built: false
    onAboutToShow: {
        if (built) return
        built = true
        for (let i = 0; i < entries.length; ++i) {
            if (entries[i] instanceof T.Action) addAction(entries[i])
            else addItem(entries[i])
        }
    }

    contentItem: ListView {
        implicitHeight: contentHeight
        model: menu.contentModel
        interactive: Window.window
            ? contentHeight + menu.topPadding + menu.bottomPadding > Window.window.height
            : false
        clip: true
        currentIndex: menu.currentIndex
        // No scroll indicator: every menu is far shorter than the window's least height.
    }

    background: Rectangle {
        implicitWidth: 240
        radius: 8
        color: Style.Palette.surface
        border.color: Style.Palette.hairline
    }

    delegate: T.MenuItem {
        id: item
        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                implicitContentWidth + leftPadding + rightPadding)
        implicitHeight: 30
        padding: 6
        spacing: 6
        leftPadding: 14
        rightPadding: 14

        contentItem: RowLayout {
            spacing: 18
            Text {
                Layout.fillWidth: true
                text: item.text
                textFormat: Text.PlainText
                color: item.enabled ? Style.Palette.text : Style.Palette.secondaryText
                opacity: item.enabled ? 1 : 0.55
                font.pixelSize: 13
            }
            Text {
                visible: text !== ""
                text: item.action && item.action.shortcut ? item.action.shortcut.toString() : ""
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                opacity: item.enabled ? 1 : 0.55
                font.pixelSize: 12
            }
        }
        background: Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 5
            anchors.rightMargin: 5
            radius: 5
            color: item.highlighted && item.enabled ? Style.Palette.accentStrong : "transparent"
        }
    }
}
