import QtQuick
import QtQuick.Controls
import Velmora.App
import Velmora.Style as Style

// The page field: Return goes to the typed page when it is another page of the list (the
// store's rule reads "+3" as 3 and ignores anything else); the field empties either way.
TextField {
    id: field
    objectName: "pageJump"
    implicitWidth: 80
    implicitHeight: 30
    leftPadding: 7
    rightPadding: 7
    placeholderText: "Sayfaya git"
    placeholderTextColor: Style.Palette.secondaryText
    color: Style.Palette.text
    selectionColor: Style.Palette.accentStrong
    selectedTextColor: Style.Palette.text
    font.pixelSize: 11
    Accessible.name: "Sayfa numarası"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: "Sayfa numarasını yazıp Return tuşuna bas"
    hoverEnabled: true
    background: Rectangle {
        radius: 7
        color: Style.Palette.background
        border.width: 1
        border.color: field.activeFocus ? Style.Palette.accent : Style.Palette.hairline
    }
    onAccepted: {
        const typed = text
        text = ""
        AppStore.submitPageJump(typed)
    }
}
