import QtQuick
import Velmora.Components
import Velmora.Style as Style

// The brand mark: the logo image fitted into a frame `logoWidth` wide and 0.27 of that high,
// or the brand name in heavy type when the logo cannot be had.
Item {
    id: root
    property real logoWidth: 141

    implicitWidth: logoWidth
    implicitHeight: logoWidth * 0.27
    width: implicitWidth
    height: implicitHeight

    Accessible.role: Accessible.Graphic
    Accessible.name: "Velmora Pro"

    Image {
        id: image
        objectName: "brandLogoImage"
        anchors.fill: parent
        visible: status === Image.Ready
        source: Resources.logo
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        cache: true
        // Read beside the GUI thread (the first image read loads every image format plugin), so
        // the first frame does not wait for it.
        asynchronous: true
    }

    // Its text only while it shows: the heavy type is loaded only for a missing logo.
    Text {
        anchors.centerIn: parent
        visible: image.status === Image.Null || image.status === Image.Error
        text: visible ? "VELMORA PRO" : ""
        textFormat: Text.PlainText
        color: Style.Palette.text
        font.pixelSize: 22
        font.weight: Font.Black
    }
}
