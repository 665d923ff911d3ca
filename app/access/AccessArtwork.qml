import QtQuick
import Velmora.Components
import Velmora.Style as Style

// The sign-in picture: the surface colour, the picture filling the space, a dark fade towards
// the bottom and the brand logo in the bottom-leading corner. Without the picture the rest
// still shows.
Rectangle {
    id: root
    objectName: "accessArtwork"
    color: Style.Palette.surface
    clip: true

    Image {
        objectName: "accessArtworkImage"
        anchors.fill: parent
        source: Resources.accessArtwork
        visible: status === Image.Ready
        fillMode: Image.PreserveAspectCrop
        // Decoded beside the GUI thread: the screen shows at once, the picture as it is ready.
        asynchronous: true
        smooth: true
        Accessible.ignored: true
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.52; color: "transparent" }
            GradientStop { position: 1.0; color: Qt.rgba(0, 0, 0, 0.77) }
        }
    }

    BrandLogo {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 34
        logoWidth: 165
    }
}
