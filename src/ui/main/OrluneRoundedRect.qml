import QtQuick
import Orlune.Main

// A fill-plus-hairline box: the fill, then the content, then the outline drawn over the content
// and inset by half its width so the whole line lies inside the fill's edge. The content is
// clipped to the box. Leave `stroke` unset for a plain filled shape.
Item {
    id: root

    property real radius: 0
    property color fill: "transparent"
    property var stroke
    property real lineWidth: 1
    // Set by OrluneCapsule: short sides are full semicircles and `radius` is ignored.
    property bool capsule: false
    default property alias content: body.data

    readonly property bool stroked: root.stroke !== undefined && root.stroke !== null

    OrluneShape {
        anchors.fill: parent
        // A clear fill (an idle button) costs nothing to draw.
        visible: root.fill.a > 0
        capsule: root.capsule
        radius: root.radius
        fillColor: root.fill
    }

    Item {
        id: body
        anchors.fill: parent
        clip: true
    }

    OrluneShape {
        anchors.fill: parent
        visible: root.stroked
        capsule: root.capsule
        radius: root.radius
        strokeColor: root.stroked ? root.stroke : "transparent"
        lineWidth: root.lineWidth
    }
}
