pragma ComponentBehavior: Bound

import QtQuick
import Orlune.Kit

// A fill-plus-hairline box: the fill, then the content cut to the rounded outline, then the
// outline drawn over the content and inset by half its width so the whole line lies inside the
// fill's edge. Leave `stroke` unset for a plain filled shape.
//
// The content is drawn into a layer that a shader keeps only where an opaque copy of the shape
// covers it. The software scene graph runs no shaders and draws layers opaque, so there the
// corners outside the outline are painted over the content in `backdrop`, the colour behind the
// box; a box without a backdrop (transparent) is cut to its rectangle only there. A box whose
// content never reaches its corners (a pill's label) may turn `clipContent` off and skip the
// offscreen pass.
Item {
    id: root

    property real radius: 0
    property color fill: "transparent"
    property var stroke
    property real lineWidth: 1
    // Set by OrluneCapsule: short sides are full semicircles and `radius` is ignored.
    property bool capsule: false
    property bool clipContent: true
    // The solid colour the box sits on, for cutting content without shaders.
    property color backdrop: "transparent"
    default property alias content: body.data

    readonly property bool stroked: root.stroke !== undefined && root.stroke !== null
    readonly property bool software: GraphicsInfo.api === GraphicsInfo.Software
    readonly property bool masked: root.clipContent && root.width > 0 && root.height > 0
                                   && !root.software

    OrluneShape {
        anchors.fill: parent
        // A clear fill (an idle button) costs nothing to draw.
        visible: root.fill.a > 0
        capsule: root.capsule
        radius: root.radius
        fillColor: root.fill
    }

    // The opaque shape the shader masks with; only its offscreen copy is ever drawn.
    OrluneShape {
        id: maskShape
        anchors.fill: parent
        visible: root.masked
        capsule: root.capsule
        radius: root.radius
        fillColor: "white"
    }

    ShaderEffectSource {
        id: maskSource
        sourceItem: root.masked ? maskShape : null
        hideSource: true
        visible: false
    }

    Item {
        id: body
        anchors.fill: parent
        clip: true
        layer.enabled: root.masked
        layer.effect: ShaderEffect {
            property variant mask: maskSource
            fragmentShader: "qrc:/orlune/Orlune/Kit/shaders/roundedmask.frag.qsb"
        }
    }

    OrluneShape {
        anchors.fill: parent
        visible: root.clipContent && root.software && root.backdrop.a > 0
        capsule: root.capsule
        radius: root.radius
        outsideColor: root.backdrop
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
