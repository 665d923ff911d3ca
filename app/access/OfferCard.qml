import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Components
import Velmora.Style as Style

// One card of the welcome offer: the free trial, or the discount on the first payment with
// the picture fading in from the left. Every size is a share of the card height.
Item {
    id: card
    property bool monthly: false
    property real cardHeight: 300
    property real inset: 24
    property real buttonFontSize: 14
    property real buttonHeight: 42
    // "" while nothing is sent, else the choice on its way ("trial" or "monthly").
    property string submitting: ""
    // The colour the card sits on: its rounded corners show it.
    property color pageColor: Style.Palette.background

    signal chosen()

    readonly property bool sending: submitting === (monthly ? "monthly" : "trial")
    readonly property string buttonTitle: monthly ? "Paketleri gör" : "Denemeyi başlat"

    objectName: monthly ? "discountCard" : "trialCard"
    height: cardHeight
    Accessible.role: Accessible.Grouping
    Accessible.name: monthly ? "Yüzde 50 indirim" : "Ücretsiz deneme"

    // The background: the trial card's surface, or the discount card's dark base with the
    // picture over its trailing two thirds.
    Rectangle {
        anchors.fill: parent
        radius: 22
        color: card.monthly ? Qt.rgba(0.075, 0.044, 0.05, 1) : Style.Palette.surface
    }
    Item {
        visible: card.monthly && Resources.welcomeArtwork.toString() !== ""
        anchors.right: parent.right
        width: parent.width * 0.66
        height: parent.height
        clip: true
        Image {
            objectName: "welcomeArtworkImage"
            anchors.fill: parent
            source: card.monthly ? Resources.welcomeArtwork : ""
            fillMode: Image.PreserveAspectCrop
            smooth: true
            Accessible.ignored: true
        }
        // The picture fades in from the left, over the card's own base colour.
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: Qt.rgba(0.075, 0.044, 0.05, 1) }
                GradientStop { position: 0.5; color: Qt.rgba(0.075, 0.044, 0.05, 0) }
            }
        }
        // Round corners without a shader: the page colour outside the card's outline.
        Canvas {
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                ctx.fillStyle = card.pageColor
                ctx.fillRule = Qt.OddEvenFill
                ctx.beginPath()
                ctx.rect(0, 0, width, height)
                ctx.roundedRect(-40, 0, width + 40, height, 22, 22)
                ctx.fill()
            }
            onWidthChanged: requestPaint()
            onHeightChanged: requestPaint()
        }
    }
    Rectangle {
        anchors.fill: parent
        radius: 22
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.2)
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: card.inset
        spacing: 5

        // The trial card's texts.
        SymbolIcon {
            visible: !card.monthly
            name: "play.circle"
            tone: "text"
            size: card.cardHeight * 0.127
            Layout.bottomMargin: 12
        }
        Text {
            visible: !card.monthly
            text: "Ücretsiz"
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: card.cardHeight * 0.125
            font.weight: Font.Bold
            font.letterSpacing: -2
        }
        Text {
            visible: !card.monthly
            Layout.fillWidth: true
            text: "7 gün boyunca ücretsiz izle"
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: card.cardHeight * 0.065
            wrapMode: Text.Wrap
        }

        // The discount card's texts.
        Text {
            visible: card.monthly
            text: "Yeni üyelere özel"
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: card.cardHeight * 0.057
            font.weight: Font.DemiBold
        }
        Text {
            visible: card.monthly
            Layout.topMargin: 6
            text: "%50"
            textFormat: Text.PlainText
            color: Style.Palette.accent
            font.pixelSize: card.cardHeight * 0.253
            font.weight: Font.Black
            font.letterSpacing: -5
            lineHeight: 0.9
        }
        Text {
            visible: card.monthly
            text: "İndirim"
            textFormat: Text.PlainText
            color: Style.Palette.text
            font.pixelSize: card.cardHeight * 0.123
            font.weight: Font.Bold
            font.letterSpacing: -2
        }
        Text {
            visible: card.monthly
            text: "Tüm paketlerde ilk ödemeye özel"
            textFormat: Text.PlainText
            color: Style.Palette.secondaryText
            font.pixelSize: 14
        }

        Item {
            Layout.fillHeight: true
            Layout.minimumHeight: 14
        }

        AbstractButton {
            id: button
            objectName: card.buttonTitle
            enabled: card.submitting === ""
            implicitHeight: card.buttonHeight
            implicitWidth: label.implicitWidth + 2 * card.inset
            hoverEnabled: true
            Accessible.name: card.buttonTitle
            onClicked: card.chosen()
            Keys.onReturnPressed: clicked()

            background: Rectangle {
                radius: 12
                color: {
                    const base = card.monthly ? Style.Palette.accentStrong : Style.Palette.raised
                    return button.down ? Qt.lighter(base, 1.15) : base
                }
                border.width: button.visualFocus ? 2 : card.monthly ? 0 : 1
                border.color: button.visualFocus ? Qt.rgba(249 / 255, 246 / 255, 243 / 255, 0.8)
                                                 : Qt.rgba(1, 1, 1, 0.25)
                opacity: button.enabled || card.sending ? 1 : 0.6
            }
            contentItem: Item {
                Row {
                    id: label
                    anchors.centerIn: parent
                    spacing: 12
                    AccessSpinner {
                        objectName: "progress_" + card.buttonTitle
                        visible: card.sending
                        width: card.buttonFontSize
                        height: card.buttonFontSize
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    SymbolIcon {
                        visible: !card.monthly && !card.sending
                        name: "play.fill"
                        tone: "text"
                        size: card.buttonFontSize * 0.9
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Text {
                        text: card.buttonTitle
                        textFormat: Text.PlainText
                        color: "white"
                        font.pixelSize: card.buttonFontSize
                        font.weight: Font.DemiBold
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    SymbolIcon {
                        visible: card.monthly
                        name: "arrow.right"
                        tone: "text"
                        size: card.buttonFontSize * 0.9
                        anchors.verticalCenter: parent.verticalCenter
                    }
                }
            }
        }
    }
}
