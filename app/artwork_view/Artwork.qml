import QtQuick
import Velmora.Components
import Velmora.Style as Style
import Velmora.Artwork

// The one way the screens show an artwork image: a background and a placeholder symbol at
// once, replaced by the thumbnail from the artwork cache as soon as it is there. It fills the
// frame it is given; the container gives the accessible label.
Item {
    id: artwork
    // The artwork string, usually the item's artwork address.
    property string url
    // True: the whole picture inside the frame, on white. False: the frame filled, cropped,
    // on the dark surface.
    property bool fit: false
    // The placeholder's symbol name ("film", "tv").
    property string icon: "film"
    // The size class: ArtworkVariant 192 (logo), 512 (poster) or 1400 (feature).
    property int variant: 512
    // Rounded corners, drawn in `surround` (the colour around the view) over what lies under.
    property real cornerRadius: 0
    property color surround: "transparent"
    readonly property bool hasImage: picture.hasImage

    // No clip: the picture is placed inside the frame (a filling one by its source rectangle),
    // so grids of many views keep batching.
    Accessible.ignored: true

    Rectangle {
        anchors.fill: parent
        // Hidden items are given scene graph nodes too: no rounded one while a picture covers it.
        visible: !picture.coversFrame
        radius: picture.coversFrame ? 0 : artwork.cornerRadius
        color: artwork.fit ? "white" : Style.Palette.surface
    }

    // Made only while there is no picture: grids make views by the dozen, mostly with their
    // pictures already in memory.
    Loader {
        anchors.centerIn: parent
        active: !picture.hasImage
        visible: active
        sourceComponent: SymbolIcon {
            objectName: "artworkPlaceholder"
            name: artwork.icon
            tone: artwork.fit ? "gray" : "secondary"
            size: 30
        }
    }

    ArtworkImage {
        id: picture
        objectName: "artworkImage"
        anchors.fill: parent
        url: artwork.url
        variant: artwork.variant
        fit: artwork.fit
        cornerRadius: artwork.cornerRadius
        surround: artwork.surround
    }
}
