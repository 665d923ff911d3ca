import QtQuick
import Velmora.Browse
import QtQuick.Controls
import Velmora.Components
import Velmora.Style as Style

// A channel's programme guide: one row per programme with its start time (and its date when
// it is not today), its title, and the "Yayında" mark on what is on air. The marks follow the
// ProgrammeListModel's 30-second clock; an empty guide says so and nothing else.
Item {
    id: guide
    // A ProgrammeListModel.
    property var model
    readonly property bool empty: !model || model.count === 0

    implicitWidth: 420
    implicitHeight: empty ? emptyText.implicitHeight : list.contentHeight

    Text {
        id: emptyText
        objectName: "guideEmptyText"
        visible: guide.empty
        width: guide.width
        text: "Bu kanal için yayın akışı bilgisi bulunmuyor."
        textFormat: Text.PlainText
        color: Style.Palette.secondaryText
        font.pixelSize: 13
        wrapMode: Text.Wrap
    }

    ListView {
        id: list
        objectName: "guideRows"
        visible: !guide.empty
        anchors.fill: parent
        model: guide.empty ? null : guide.model
        spacing: 2
        clip: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        delegate: Rectangle {
            id: entry
            required property string title
            required property string timeText
            required property string dateLine
            required property bool live

            objectName: "programme_" + title
            width: ListView.view.width
            height: line.implicitHeight + 20
            radius: 6
            antialiasing: true
            color: live ? Qt.rgba(Style.Palette.text.r, Style.Palette.text.g, Style.Palette.text.b, 0.07)
                        : "transparent"
            Accessible.role: Accessible.StaticText
            Accessible.name: timeText + (dateLine !== "" ? " " + dateLine : "") + ", " + title
                             + (live ? ", Yayında" : "")

            Row {
                id: line
                x: 10
                y: 10
                width: parent.width - 20
                spacing: 14

                Column {
                    id: times
                    width: Math.max(62, implicitWidth)
                    spacing: 3
                    Text {
                        id: start
                        objectName: "programmeTime"
                        text: entry.timeText
                        textFormat: Text.PlainText
                        color: entry.live ? Style.Palette.text : Style.Palette.secondaryText
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                    }
                    Text {
                        objectName: "programmeDate"
                        visible: entry.dateLine !== ""
                        text: entry.dateLine
                        textFormat: Text.PlainText
                        color: entry.live ? Style.Palette.text : Style.Palette.secondaryText
                        font.pixelSize: 10
                    }
                }

                Column {
                    width: line.width - times.width - line.spacing
                    // The title's first line sits on the start time's baseline.
                    topPadding: start.baselineOffset - titleText.baselineOffset
                    spacing: 3
                    Text {
                        id: titleText
                        objectName: "programmeTitle"
                        width: parent.width
                        text: entry.title
                        textFormat: Text.PlainText
                        color: Style.Palette.text
                        font.pixelSize: 13
                        font.weight: entry.live ? Font.DemiBold : Font.Normal
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                    Row {
                        objectName: "onAirMark"
                        visible: entry.live
                        spacing: 5
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "dot.radiowaves.left.and.right"
                            tone: "accent"
                            size: 13
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Yayında"
                            textFormat: Text.PlainText
                            color: Style.Palette.accent
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }
    }
}
