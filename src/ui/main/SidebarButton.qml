import QtQuick
import Orlune.Kit
import Orlune.Main

// A button of the tab bar: its icon over its label on a rounded background that shows selection
// and hover.
OrluneButton {
    id: root

    property string icon
    property string label
    property color fill: "transparent"
    property color iconColor
    property color labelColor
    property int iconSize: OrluneTokens.typeCallout
    property int labelWeight: Font.Medium

    width: OrluneTokens.tabButtonWidth
    height: OrluneTokens.tabButtonHeight
    accessibleName: root.label

    OrluneRoundedRect {
        anchors.fill: parent
        radius: OrluneTokens.radiusButton
        fill: root.fill

        Column {
            anchors.centerIn: parent
            spacing: 3

            OrluneIcon {
                objectName: root.objectName + "Icon"
                anchors.horizontalCenter: parent.horizontalCenter
                glyph: root.icon
                color: root.iconColor
                pixelSize: root.iconSize
            }

            OrluneText {
                objectName: root.objectName + "Label"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.label
                color: root.labelColor
                font.pixelSize: OrluneTokens.typeTiny
                font.weight: root.labelWeight
                Accessible.ignored: true
            }
        }
    }
}
