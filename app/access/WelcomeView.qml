import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Velmora.Access
import Velmora.App
import Velmora.Components
import Velmora.Style as Style

// The welcome offer of a newly signed-in account: one question and two large cards, the free
// trial and half price on the first payment. Choosing hands the answer to the store; the root
// view leaves the screen once the store accepts it.
Rectangle {
    id: root
    objectName: "routeView_welcome"
    color: Style.Palette.background

    WelcomeViewModel {
        id: welcome
        store: AppStore
        width: root.width
        height: root.height
    }

    readonly property alias model: welcome

    FocusInView { flickable: scroll }

    Flickable {
        id: scroll
        anchors.fill: parent
        contentWidth: width
        contentHeight: page.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        Item {
            id: page
            width: scroll.width
            height: Math.max(scroll.height, column.implicitHeight + 52)

            ColumnLayout {
                id: column
                objectName: "welcomeColumn"
                width: welcome.contentWidth
                anchors.centerIn: parent
                spacing: 0

                BrandLogo {
                    logoWidth: welcome.logoWidth
                }
                Text {
                    objectName: "welcomeGreeting"
                    Layout.topMargin: 24
                    text: "Hoş geldin!"
                    textFormat: Text.PlainText
                    color: Style.Palette.text
                    font.pixelSize: welcome.greetingSize
                    font.weight: Font.Bold
                    font.letterSpacing: -2
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }
                Text {
                    Layout.topMargin: 4
                    text: "Nasıl başlamak istersin?"
                    textFormat: Text.PlainText
                    color: Style.Palette.secondaryText
                    font.pixelSize: welcome.questionSize
                }
                Row {
                    Layout.topMargin: 28
                    spacing: 16
                    OfferCard {
                        width: welcome.trialCardWidth
                        monthly: false
                        cardHeight: welcome.cardHeight
                        inset: welcome.cardInset
                        buttonFontSize: welcome.buttonFontSize
                        buttonHeight: welcome.buttonHeight
                        submitting: welcome.submitting
                        onChosen: welcome.choose(false)
                    }
                    OfferCard {
                        width: welcome.discountCardWidth
                        monthly: true
                        cardHeight: welcome.cardHeight
                        inset: welcome.cardInset
                        buttonFontSize: welcome.buttonFontSize
                        buttonHeight: welcome.buttonHeight
                        submitting: welcome.submitting
                        onChosen: welcome.choose(true)
                    }
                }
                AccessError {
                    Layout.topMargin: 12
                    Layout.fillWidth: true
                    visible: AppStore.error !== ""
                    message: AppStore.error
                }
            }
        }
    }
}
