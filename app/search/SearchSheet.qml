import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Components
import Velmora.Search
import Velmora.Style as Style

// The search sheet: the search field, the route and the result count, and the results (or the
// suggestions, the progress while a search runs, or an empty state). Return plays the
// highlighted or first result; Esc closes. The decisions are the SearchViewModel's.
Popup {
    id: sheet
    property var store
    // Follows the store's flag; closing the sheet reports `dismissed` so the flag follows back.
    property bool shown: false
    signal dismissed()
    readonly property alias model: search

    readonly property color fieldFill: Style.Palette.background

    SearchViewModel {
        id: search
        store: sheet.store
    }

    objectName: "searchSheet"
    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()
    onOpened: {
        search.open()
        field.forceActiveFocus()
    }
    onClosed: {
        search.leave()
        dismissed()
    }

    modal: true
    dim: true
    focus: true
    anchors.centerIn: Overlay.overlay
    width: 560
    height: 470
    padding: 24
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        radius: 14
        color: Style.Palette.surface
        border.color: Style.Palette.hairline
    }

    contentItem: ColumnLayout {
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 16
            Text {
                Layout.fillWidth: true
                text: "Ara"
                textFormat: Text.PlainText
                color: Style.Palette.text
                font.pixelSize: 27
                font.weight: Font.DemiBold
                font.letterSpacing: -0.8
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            SheetCloseButton {
                disc: false
                onClicked: search.close()
            }
        }

        Rectangle {
            objectName: "searchFieldFrame"
            Layout.fillWidth: true
            implicitHeight: 48
            radius: 8
            color: sheet.fieldFill
            border.width: 1
            border.color: Qt.rgba(Style.Palette.text.r, Style.Palette.text.g, Style.Palette.text.b,
                                  field.activeFocus ? 0.42 : 0.16)

            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 14
                anchors.rightMargin: 14
                spacing: 12
                SymbolIcon {
                    name: "magnifyingglass"
                    tone: "secondary"
                    size: 18
                }
                TextField {
                    id: field
                    objectName: "searchField"
                    Layout.fillWidth: true
                    placeholderText: "Film, dizi veya kanal ara"
                    placeholderTextColor: Style.Palette.secondaryText
                    Accessible.name: "Film, dizi veya kanal ara"
                    color: Style.Palette.text
                    selectionColor: Style.Palette.accentStrong
                    selectedTextColor: "white"
                    font.pixelSize: 18
                    leftPadding: 0
                    rightPadding: 0
                    background: null
                    text: search.query
                    onTextEdited: search.query = text
                    Keys.onReturnPressed: search.submit()
                    Keys.onEnterPressed: search.submit()
                    Keys.onDownPressed: {
                        if (results.count > 0) {
                            search.selectedRow = Math.min(results.count - 1, search.selectedRow + 1)
                            results.positionViewAtIndex(search.selectedRow, ListView.Contain)
                        }
                    }
                    Keys.onUpPressed: {
                        if (search.selectedRow > 0) {
                            search.selectedRow = search.selectedRow - 1
                            results.positionViewAtIndex(search.selectedRow, ListView.Contain)
                        }
                    }
                }
                AbstractButton {
                    objectName: "Aramayı temizle"
                    visible: search.query !== ""
                    implicitWidth: 24
                    implicitHeight: 24
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "Aramayı temizle"
                    onClicked: {
                        search.clearQuery()
                        field.forceActiveFocus()
                    }
                    contentItem: Item {
                        SymbolIcon {
                            anchors.centerIn: parent
                            name: "xmark.circle.fill"
                            tone: parent.parent.hovered ? "text" : "secondary"
                            size: 18
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 18
            Layout.bottomMargin: 8
            spacing: 8
            Text {
                objectName: "searchRouteTitle"
                text: search.routeTitle
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 12
                font.weight: Font.DemiBold
            }
            Text {
                visible: search.countText !== ""
                text: "·"
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 12
            }
            Text {
                objectName: "searchCount"
                visible: text !== ""
                text: search.countText
                textFormat: Text.PlainText
                color: Style.Palette.secondaryText
                font.pixelSize: 12
            }
            Item { Layout.fillWidth: true }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Qt.rgba(Style.Palette.text.r, Style.Palette.text.g, Style.Palette.text.b, 0.11)
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            Column {
                objectName: "searchProgress"
                anchors.centerIn: parent
                visible: search.phase === "searching"
                spacing: 10
                ProgressSpinner {
                    anchors.horizontalCenter: parent.horizontalCenter
                    implicitWidth: 28
                    implicitHeight: 28
                    color: Style.Palette.accent
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Aranıyor…"
                    textFormat: Text.PlainText
                    color: Style.Palette.secondaryText
                    font.pixelSize: 13
                }
            }

            ListView {
                id: results
                objectName: "searchResults"
                anchors.fill: parent
                anchors.topMargin: 6
                visible: search.phase === "results"
                model: search.results
                clip: true
                spacing: 2
                reuseItems: true
                currentIndex: search.selectedRow
                keyNavigationEnabled: false
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
                delegate: SearchResultRow {
                    width: ListView.view.width
                    title: model.title
                    kind: model.kind
                    artworkURL: model.artworkURL
                    caption: model.detailLine
                    selected: model.index === search.selectedRow
                    onClicked: search.playRow(model.index)
                }
            }

            EmptyContent {
                objectName: "searchNoResults"
                anchors.fill: parent
                visible: search.phase === "noResults"
                icon: "magnifyingglass"
                title: "Sonuç bulunamadı"
                detail: "Başka bir içerik adıyla tekrar deneyebilirsin."
            }

            EmptyContent {
                objectName: "searchStart"
                anchors.fill: parent
                visible: search.phase === "start"
                icon: "magnifyingglass"
                title: "Aramaya başla"
                detail: "Aramak istediğin içeriğin adını yaz."
            }
        }
    }
}
