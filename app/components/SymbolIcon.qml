import QtQuick
import Velmora.Components

// A symbol image by its system name ("house", "tv.fill"...), drawn by the build in one tone.
Image {
    id: icon
    property string name
    property string tone: "secondary"
    property real size: 16

    width: size
    height: size
    source: Resources.icon(name, tone)
    sourceSize.width: 64
    sourceSize.height: 64
    fillMode: Image.PreserveAspectFit
    smooth: true
    mipmap: true
    asynchronous: false
    Accessible.ignored: true
}
