import QtQuick

// A small turning arc: the progress indicator of the screens (a running button's action, a
// loading list). Drawn without shaders, so it shows on the software renderer too.
Item {
    id: root
    property color color: "white"
    property bool running: visible

    implicitWidth: 16
    implicitHeight: 16
    Accessible.role: Accessible.Animation
    Accessible.name: "Yükleniyor"

    Canvas {
        id: arc
        anchors.fill: parent
        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const line = Math.max(1.6, width / 8)
            const r = (Math.min(width, height) - line) / 2
            ctx.lineWidth = line
            ctx.lineCap = "round"
            ctx.strokeStyle = Qt.rgba(root.color.r, root.color.g, root.color.b, 0.25)
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, 0, 2 * Math.PI)
            ctx.stroke()
            ctx.strokeStyle = root.color
            ctx.beginPath()
            ctx.arc(width / 2, height / 2, r, -Math.PI / 2, Math.PI * 0.9)
            ctx.stroke()
        }
        onWidthChanged: requestPaint()
        Connections {
            target: root
            function onColorChanged() { arc.requestPaint() }
        }
        RotationAnimator on rotation {
            running: root.running && root.visible
            from: 0
            to: 360
            duration: 850
            loops: Animation.Infinite
        }
    }
}
