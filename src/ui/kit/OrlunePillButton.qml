import QtQuick
import Orlune.Kit

// A small capsule with an upper-case label: a card's chips and the quieter row actions. `hoverFill`
// shows under the pointer.
OrluneButton {
    id: root

    property string text
    property color textColor: OrluneTheme.textSecondary
    property color fill: OrluneTheme.surface
    property color hoverFill: root.fill
    property color stroke: OrluneTheme.border
    property real horizontalPadding: OrluneTokens.spaceM
    property real verticalPadding: OrluneTokens.spaceS
    property alias font: label.font

    accessibleName: root.text
    implicitWidth: label.implicitWidth + 2 * root.horizontalPadding
    implicitHeight: label.implicitHeight + 2 * root.verticalPadding

    OrluneCapsule {
        anchors.fill: parent
        fill: root.hovered ? root.hoverFill : root.fill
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
