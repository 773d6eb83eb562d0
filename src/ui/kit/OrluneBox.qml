import QtQuick
import Orlune.Kit

// A padded card: content on a rounded box (OrluneRoundedRect, so the content is cut to the
// outline), with a soft drop shadow when `shadow` is set. Its implicit size is the content's
// plus the padding.
Item {
    id: root

    property real radius: OrluneTokens.radiusPanel
    property color fill: OrluneTheme.surfaceRaised
    property var stroke: OrluneTheme.border
    property real lineWidth: OrluneTokens.hairline
    property real padding: OrluneTokens.spaceL
    property bool shadow: false
    // What the card sits on: the window's background unless the screen says otherwise.
    property color backdrop: OrluneTheme.void_
    default property alias content: inner.data

    implicitWidth: inner.childrenRect.width + 2 * root.padding
    implicitHeight: inner.childrenRect.height + 2 * root.padding

    OrluneShadow {
        // Room around the box for the blur and the offset.
        readonly property real room: 40
        visible: root.shadow
        x: -room
        y: -room
        width: root.width + 2 * room
        height: root.height + 2 * room
        margin: room
        cornerRadius: root.radius
        blurRadius: 20
        offsetY: 10
        color: OrluneTheme.shadow
    }

    OrluneRoundedRect {
        anchors.fill: parent
        radius: root.radius
        fill: root.fill
        stroke: root.stroke
        lineWidth: root.lineWidth
        backdrop: root.backdrop

        Item {
            id: inner
            anchors.fill: parent
            anchors.margins: root.padding
        }
    }
}
