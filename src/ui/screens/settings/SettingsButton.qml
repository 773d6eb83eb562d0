import QtQuick
import Orlune.Kit

// The screen's button: a capsule, filled with the accent when `primary`, else a raised surface
// with a hairline. Dimmed while disabled.
OrluneButton {
    id: root

    property string text
    property bool primary: false

    accessibleName: root.text
    implicitWidth: label.implicitWidth + 2 * OrluneTokens.spaceMl
    implicitHeight: label.implicitHeight + 2 * OrluneTokens.spaceS
    opacity: root.enabled ? 1 : OrluneTokens.dimmedOpacity

    OrluneCapsule {
        anchors.fill: parent
        fill: root.primary ? OrluneTheme.accent : OrluneTheme.surfaceRaised
        stroke: root.primary ? undefined : OrluneTheme.border
        clipContent: false

        OrluneText {
            id: label
            objectName: root.objectName + "Label"
            anchors.centerIn: parent
            text: root.text
            color: root.primary ? OrluneTheme.onAccent : OrluneTheme.text
            font.pixelSize: OrluneTokens.typeFootnote
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
    }
}
