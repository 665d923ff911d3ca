import QtQuick
import QtQuick.Templates as T
import Velmora.Style as Style

// A labelled input of the access forms: the title above a rounded frame that lights up while
// its input has the focus. The form model says which field should hold the focus, and hears
// when the input takes it; Return goes to the form's submit().
Column {
    id: root
    property string title
    property string placeholder
    property string field
    property bool secure: false
    property bool monospaced: false
    property string value
    property var form

    signal edited(string text)

    readonly property alias input: input
    readonly property bool focused: input.activeFocus

    spacing: 8

    function takeFocusWhenAsked() {
        if (form && form.focusField === field && enabled && !input.activeFocus)
            input.forceActiveFocus()
    }

    Text {
        text: root.title
        textFormat: Text.PlainText
        color: Style.Palette.text
        font.pixelSize: 13
        font.weight: Font.Medium
        Accessible.ignored: true
    }

    Rectangle {
        width: root.width
        height: Math.max(46, input.implicitHeight)
        radius: 8
        color: Style.Palette.surface

        T.TextField {
            id: input
            objectName: root.title
            anchors.fill: parent
            implicitWidth: implicitBackgroundWidth + leftInset + rightInset
                           || Math.max(contentWidth, placeholder.implicitWidth) + leftPadding + rightPadding
            implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                                     contentHeight + topPadding + bottomPadding,
                                     placeholder.implicitHeight + topPadding + bottomPadding)
            leftPadding: 14
            rightPadding: 14
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            text: root.value
            placeholderText: root.placeholder
            placeholderTextColor: Qt.rgba(184 / 255, 177 / 255, 182 / 255, 0.62)
            color: Style.Palette.text
            selectionColor: Style.Palette.accentStrong
            selectedTextColor: "white"
            echoMode: root.secure ? TextInput.Password : TextInput.Normal
            passwordCharacter: "•"
            font.pixelSize: root.monospaced ? 19 : 15
            font.family: root.monospaced ? "DejaVu Sans Mono" : Qt.application.font.family
            font.letterSpacing: root.monospaced ? 3 : 0
            inputMethodHints: root.secure ? Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                : root.field === "email" ? Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase
                : root.field === "code" ? Qt.ImhDigitsOnly
                : Qt.ImhNone
            selectByMouse: true
            background: null
            Accessible.name: root.title
            onTextEdited: root.edited(text)
            onAccepted: root.form.submit()
            onActiveFocusChanged: if (activeFocus && root.form) root.form.focusField = root.field

            Text {
                id: placeholder
                x: input.leftPadding
                y: input.topPadding
                width: input.width - (input.leftPadding + input.rightPadding)
                height: input.height - (input.topPadding + input.bottomPadding)
                text: input.placeholderText
                textFormat: Text.PlainText
                font: input.font
                color: input.placeholderTextColor
                verticalAlignment: input.verticalAlignment
                visible: !input.length && !input.preeditText
                    && (!input.activeFocus || input.horizontalAlignment !== Qt.AlignHCenter)
                elide: Text.ElideRight
                renderType: input.renderType
            }
        }

        // The frame is drawn over the input and takes no clicks.
        Rectangle {
            anchors.fill: parent
            radius: 8
            color: "transparent"
            border.width: root.focused ? 1.5 : 1
            border.color: root.focused ? Qt.rgba(249 / 255, 246 / 255, 243 / 255, 0.78)
                                       : Qt.rgba(1, 1, 1, 0.2)
        }
    }

    Connections {
        target: root.form
        function onFocusChanged() { root.takeFocusWhenAsked() }
    }
    onEnabledChanged: takeFocusWhenAsked()
    Component.onCompleted: takeFocusWhenAsked()
}
