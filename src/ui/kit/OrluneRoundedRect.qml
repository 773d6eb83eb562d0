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

    // Set by the mask layer below while it exists.
    property ShaderEffectSource maskSource: null

    // The opaque shape the shader masks with, and its offscreen copy (only that is ever drawn),
    // built only while a shader needs them: never on the software scene graph.
    Repeater {
        model: root.masked ? 1 : 0

        delegate: Item {
            width: root.width
            height: root.height

            OrluneShape {
                id: maskShape
                anchors.fill: parent
                capsule: root.capsule
                radius: root.radius
                fillColor: "white"
            }

            ShaderEffectSource {
                id: copy
                sourceItem: maskShape
                hideSource: true
                visible: false
                Component.onCompleted: root.maskSource = copy
                Component.onDestruction: {
                    if (root.maskSource === copy)
                        root.maskSource = null;
                }
            }
        }
    }

    Item {
        id: body
        anchors.fill: parent
        clip: true
        layer.enabled: root.masked && root.maskSource !== null
        layer.effect: ShaderEffect {
            property variant mask: root.maskSource
            fragmentShader: "qrc:/orlune/Orlune/Kit/shaders/roundedmask.frag.qsb"
        }
    }

    // Over the content: what lies outside the outline in the backdrop's colour, where no shader
    // cuts the content, and the outline.
    OrluneShape {
        readonly property bool cuts: root.clipContent && root.software && root.backdrop.a > 0

        anchors.fill: parent
        visible: cuts || root.stroked
        capsule: root.capsule
        radius: root.radius
        outsideColor: cuts ? root.backdrop : "transparent"
        strokeColor: root.stroked ? root.stroke : "transparent"
        lineWidth: root.lineWidth
    }
}
