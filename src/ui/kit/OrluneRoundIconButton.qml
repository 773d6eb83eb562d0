import QtQuick
import Orlune.Kit

// A round button showing one glyph: a text glyph (`glyph`, drawn by the text font) or an icon of
// the icon font (`icon`). Name it with `accessibleName`.
OrluneButton {
    id: root

    property string glyph
    property string icon
    property real size: 36
    property color color: OrluneTheme.text
    property color fill: OrluneTheme.surfaceRaised
    property color stroke: OrluneTheme.border
    property real pixelSize: OrluneTokens.typeCallout

    implicitWidth: root.size
    implicitHeight: root.size
    opacity: root.enabled ? 1 : OrluneTokens.disabledOpacity

    OrluneCapsule {
        anchors.fill: parent
        fill: root.fill
        stroke: root.stroke
        clipContent: false

        OrluneText {
            anchors.centerIn: parent
            visible: root.icon === ""
            text: root.glyph
            color: root.color
            font.pixelSize: root.pixelSize
            font.weight: Font.Medium
            Accessible.ignored: true
        }

        OrluneIcon {
            anchors.centerIn: parent
            visible: root.icon !== ""
            glyph: root.icon
            color: root.color
            pixelSize: root.pixelSize
        }
    }
}
