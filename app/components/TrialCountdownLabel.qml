import QtQuick
import Velmora.Components

// The account's trial countdown as one line of text; nothing at all without a trial.
Text {
    id: label
    property alias status: countdown.status
    property alias remainingAtAnchor: countdown.remainingAtAnchor
    property alias anchor: countdown.anchor
    property alias remaining: countdown.remaining

    visible: countdown.shown
    text: countdown.text
    textFormat: Text.PlainText
    // While the digits tick, the label keeps the width of the widest reading, so what follows
    // it does not move every second.
    width: countdown.ticking ? Math.max(implicitWidth, widest.advanceWidth) : implicitWidth

    TrialCountdownText {
        id: countdown
        running: label.visible
    }

    TextMetrics {
        id: widest
        font: label.font
        text: countdown.text.replace(/[0-9]/g, "0")
    }
}
