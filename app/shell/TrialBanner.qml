import QtQuick
import QtQuick.Templates as T
import QtQuick.Layouts
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// The trial countdown above the page, with the way to the packages.
Rectangle {
    id: banner
    objectName: "trialBanner"
    implicitHeight: row.implicitHeight + 16
    color: Style.Palette.surface

    // Read again whenever the session changes.
    readonly property string status: (AppStore.accountID, AppStore.trialStatus())

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Style.Palette.hairline
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 26
        anchors.rightMargin: 26
        spacing: 9

        SymbolIcon {
            name: "clock"
            tone: "text"
            size: 14
        }
        TrialCountdownLabel {
            objectName: "trialCountdownLabel"
            status: banner.status
            remaining: (AppStore.accountID, AppStore.trialRemainingSeconds())
            color: Style.Palette.text
            font.pixelSize: 12
            font.weight: Font.DemiBold
        }
        Item { Layout.fillWidth: true }
        T.AbstractButton {
            id: packages
            objectName: "packagesButton"
            implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                    implicitContentWidth + leftPadding + rightPadding)
            implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                     implicitContentHeight + topPadding + bottomPadding)
            hoverEnabled: true
            onClicked: AppStore.showPackages = true
            contentItem: RowLayout {
                spacing: 4
                Text {
                    text: "Paketleri gör"
                    textFormat: Text.PlainText
                    color: packages.hovered ? Style.Palette.text : Style.Palette.accent
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                SymbolIcon {
                    name: "chevron.right"
                    tone: packages.hovered ? "text" : "accent"
                    size: 10
                }
            }
            background: Item {}
        }
    }
}
