import QtQuick
import QtQuick.Layouts
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// The store's last failure with a way to try the catalogues again.
Rectangle {
    id: banner
    objectName: "errorBanner"
    implicitHeight: row.implicitHeight + 28
    radius: 8
    color: Style.Palette.surface

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12
        SymbolIcon {
            name: "exclamationmark.circle"
            size: 16
        }
        Text {
            objectName: "errorBannerText"
            Layout.fillWidth: true
            text: AppStore.error
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: 13
            wrapMode: Text.Wrap
        }
        PrimaryActionButton {
            objectName: "retryButton"
            text: "Tekrar dene"
            onClicked: AppStore.reloadCatalogs()
        }
    }
}
