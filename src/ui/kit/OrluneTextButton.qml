import QtQuick
import Orlune.Kit

// A quiet button: its label only, with a faint background under the pointer.
OrluneButton {
    id: root

    property string text
    property color textColor: OrluneTheme.textMuted
    property real horizontalPadding: OrluneTokens.spaceS
    property real verticalPadding: OrluneTokens.spaceXxs
    property alias font: label.font

    accessibleName: root.text
    implicitWidth: label.implicitWidth + 2 * root.horizontalPadding
    implicitHeight: label.implicitHeight + 2 * root.verticalPadding
    opacity: root.enabled ? 1 : OrluneTokens.dimmedOpacity

    OrluneRoundedRect {
        anchors.fill: parent
        radius: OrluneTokens.radiusButton
        fill: root.hovered && root.enabled ? OrluneTheme.sidebarHover : "transparent"
        clipContent: false

        OrluneText {
            id: label
            objectName: root.objectName + "Label"
            anchors.centerIn: parent
            text: root.text
            color: root.textColor
            font.pixelSize: OrluneTokens.typeFootnote
            Accessible.ignored: true
        }
    }
}
