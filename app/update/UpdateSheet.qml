import QtQuick
import QtQuick.Controls
import Velmora.Style as Style

// The update sheet over the window. Each presentation builds a new view with a new updater;
// closing it (Kapat, Escape) destroys the view, which stops the updater's task.
Popup {
    id: sheet
    objectName: "updateSheet"
    // Follows its owner's flag; closing reports `dismissed` so the flag follows back.
    property bool shown: false
    signal dismissed()

    onShownChanged: shown ? open() : close()
    Component.onCompleted: if (shown) open()

    modal: true
    dim: true
    anchors.centerIn: Overlay.overlay
    // The hairline border stays visible around the view.
    padding: 1
    // Escape reaches a popup only while it holds the focus.
    focus: true
    closePolicy: Popup.CloseOnEscape
    onClosed: dismissed()

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.5) }

    background: Rectangle {
        radius: 14
        color: Style.Palette.background
        border.color: Style.Palette.hairline
    }

    contentItem: Loader {
        id: content
        objectName: "updateViewLoader"
        active: sheet.visible
        sourceComponent: UpdateView {
            onCloseRequested: sheet.close()
        }
    }
}
