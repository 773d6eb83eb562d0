import QtQuick
import Orlune.Kit

// A weave card's small pill: an upper-case 9-point label padded 12 by 8 on a capsule.
OrluneButton {
    id: root

    property string text
    property color textColor: OrluneTheme.textSecondary
    property color fill: OrluneTheme.surface
    property color stroke: OrluneTheme.border

    accessibleName: root.text
    implicitWidth: label.implicitWidth + 2 * OrluneTokens.spaceM
    implicitHeight: label.implicitHeight + 2 * OrluneTokens.spaceS

    OrluneCapsule {
        anchors.fill: parent
        fill: root.fill
        stroke: root.stroke
        clipContent: false

        OrluneText {
            id: label
            anchors.centerIn: parent
            text: root.text
            color: root.textColor
            font.pixelSize: OrluneTokens.typeTiny
            font.capitalization: Font.AllUppercase
            Accessible.ignored: true
        }
    }
}
