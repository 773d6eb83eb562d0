import QtQuick
import Orlune.Kit

// "forget": a small outlined capsule with a monospaced upper-case label.
OrluneButton {
    id: root

    property color textColor: OrluneTheme.textMuted
    property color strokeColor: OrluneTheme.border
    property real verticalPadding: OrluneTokens.spaceXs

    accessibleName: qsTr("forget")
    implicitWidth: label.implicitWidth + 2 * OrluneTokens.spaceSm
    implicitHeight: label.implicitHeight + 2 * root.verticalPadding

    OrluneCapsule {
        anchors.fill: parent
        fill: root.hovered ? OrluneTheme.sidebarHover : "transparent"
        stroke: root.strokeColor
        clipContent: false

        OrluneCaption {
            id: label
            anchors.centerIn: parent
            text: root.accessibleName
            color: root.textColor
            font.pixelSize: OrluneTokens.typeTiny
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
    }
}
