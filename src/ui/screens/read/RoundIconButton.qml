import QtQuick
import Orlune.Kit

// A 36-point round button with a text glyph (the deck's arrows and refresh).
OrluneButton {
    id: root

    property string glyph

    implicitWidth: 36
    implicitHeight: 36
    opacity: root.enabled ? 1 : OrluneTokens.disabledOpacity

    OrluneRoundedRect {
        anchors.fill: parent
        capsule: true
        fill: OrluneTheme.surfaceRaised
        stroke: OrluneTheme.border
        clipContent: false

        OrluneText {
            anchors.centerIn: parent
            text: root.glyph
            color: OrluneTheme.text
            font.pixelSize: OrluneTokens.typeCallout
            font.weight: Font.Medium
            Accessible.ignored: true
        }
    }
}
