import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// The category sheet of the current route: "Tümü" and the route's categories with their
// counts, narrowed by the search field, the current one checked. The store prepares the rows
// off the user-interface thread when the sheet opens; choosing a row selects it and closes the
// sheet, Escape or the close button closes it without a choice.
Popup {
    id: sheet
    // Follows the screen's flag; closing reports `dismissed` so the flag follows back.
    property bool shown: false
    signal dismissed()
    readonly property var rows: AppStore.categoryRows

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onAboutToShow: {
        AppStore.prepareCategoryRows()
        search.text = ""
    }
    onOpened: search.forceActiveFocus()
    onClosed: dismissed()

    modal: true
    dim: true
    anchors.centerIn: Overlay.overlay
    width: 430
    height: 465
    padding: 22
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        radius: 12
        color: Style.Palette.surface
        border.color: Style.Palette.hairline
    }

    contentItem: ColumnLayout {
        spacing: 14

        RowLayout {
            Layout.fillWidth: true
            Text {
                objectName: "pickerTitle"
                text: "Kategoriler"
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 26
                font.weight: Font.DemiBold
                font.letterSpacing: -0.8
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            Item { Layout.fillWidth: true }
            AbstractButton {
                id: closeButton
                objectName: "pickerClose"
                Layout.preferredWidth: 30
                Layout.preferredHeight: 30
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                Accessible.name: "Kapat"
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Kapat"
                onClicked: sheet.close()
                background: Rectangle {
                    radius: 15
                    color: closeButton.hovered ? Style.Palette.raised : "transparent"
                    border.width: closeButton.visualFocus ? 2 : 0
                    border.color: Style.Palette.text
                }
                contentItem: Item {
                    SymbolIcon {
                        anchors.centerIn: parent
                        name: "xmark"
                        size: 13
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 38
            radius: 6
            color: Style.Palette.background
            border.width: 1
            border.color: search.activeFocus ? Style.Palette.accent : "transparent"
            SymbolIcon {
                id: glass
                anchors.left: parent.left
                anchors.leftMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                name: "magnifyingglass"
                size: 14
            }
            TextField {
                id: search
                objectName: "pickerSearch"
                anchors.left: glass.right
                anchors.leftMargin: 10
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                padding: 0
                background: null
                color: Style.Palette.text
                placeholderText: "Kategori ara"
                placeholderTextColor: Style.Palette.secondaryText
                selectionColor: Style.Palette.accentStrong
                selectedTextColor: Style.Palette.text
                font.pixelSize: 14
                Accessible.name: "Kategori ara"
                onTextChanged: sheet.rows.query = text
            }
        }

        Row {
            objectName: "pickerPreparing"
            visible: sheet.rows.preparing
            spacing: 8
            BusyIndicator {
                anchors.verticalCenter: parent.verticalCenter
                width: 18
                height: 18
                running: parent.visible
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "Kategoriler hazırlanıyor…"
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 13
            }
        }

        ListView {
            id: list
            objectName: "pickerRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.rows
            reuseItems: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: AbstractButton {
                id: row
                required property int index
                required property string rowID
                required property string title
                required property string countText
                required property bool current
                objectName: "categoryRow_" + title
                width: ListView.view.width
                height: label.implicitHeight + 16
                hoverEnabled: true
                focusPolicy: Qt.TabFocus
                Accessible.name: title
                Accessible.role: Accessible.ListItem
                Accessible.selected: current
                onClicked: {
                    AppStore.chooseCategoryRow(index)
                    sheet.close()
                }
                background: Rectangle {
                    radius: 6
                    color: Style.Palette.text
                    opacity: row.hovered || row.visualFocus ? 0.07 : 0
                }
                contentItem: RowLayout {
                    id: label
                    spacing: 8
                    Text {
                        Layout.fillWidth: true
                        Layout.leftMargin: 8
                        text: row.title
                        textFormat: Text.PlainText
                        color: Style.Palette.text
                        font.pixelSize: 14
                        elide: Text.ElideRight
                    }
                    Text {
                        text: row.countText
                        textFormat: Text.PlainText
                        color: Style.Palette.secondaryText
                        font.pixelSize: 13
                    }
                    Item {
                        Layout.preferredWidth: 16
                        Layout.preferredHeight: 16
                        Layout.rightMargin: 8
                        SymbolIcon {
                            anchors.fill: parent
                            visible: row.current
                            name: "checkmark"
                            tone: "text"
                            size: 14
                        }
                    }
                }
            }

            Text {
                objectName: "noCategory"
                anchors.horizontalCenter: parent.horizontalCenter
                y: 24
                visible: sheet.rows.nothingFound
                text: "Kategori bulunamadı"
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 14
            }
        }
    }
}
