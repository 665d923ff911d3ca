import QtQuick
import QtQuick.Layouts
import Velmora.App
import Velmora.Style as Style

// The pager of the store's grid: "Sayfa N / M", the page field from three pages on, and the
// previous and next buttons. Every page change goes through the store, which also forgets the
// route's scroll offset so the new page shows from its top.
RowLayout {
    id: pager
    readonly property int number: AppStore.pageNumber
    readonly property int count: AppStore.pageCount

    spacing: 12

    Text {
        objectName: "pageText"
        text: "Sayfa " + pager.number + " / " + pager.count
        textFormat: Text.PlainText
        color: Style.Palette.text
        font.pixelSize: 13
        font.weight: Font.Medium
    }

    PageJump {
        visible: pager.count >= 3
    }

    PagerButton {
        objectName: "previousPage"
        text: "Önceki"
        symbol: "chevron.left"
        enabled: pager.number > 1
        onClicked: AppStore.choosePage(pager.number - 1)
    }

    PagerButton {
        objectName: "nextPage"
        text: "Sonraki"
        symbol: "chevron.right"
        trailingIcon: true
        enabled: pager.number < pager.count
        onClicked: AppStore.choosePage(pager.number + 1)
    }
}
