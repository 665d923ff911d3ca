import QtQuick
import Velmora.Components

// A symbol image by its system name ("house", "tv.fill"...), drawn by the build in one tone.
Item {
    id: icon
    property string name
    property string tone: "secondary"
    property real size: 16

    implicitWidth: size
    implicitHeight: size
    Accessible.ignored: true

    Image {
        anchors.fill: parent
        source: Resources.symbol(icon.name, icon.tone)
        sourceSize.width: 64
        sourceSize.height: 64
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
    }
}
