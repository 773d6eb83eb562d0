import QtQuick
import Orlune.Kit

// A checkbox that shows its flag from the view-model and only asks for a change when pressed
// (`toggled` with the wanted value); a change the view-model ignores leaves it as it was.
OrluneButton {
    id: root

    property string text
    property bool checked
    property real boxSize: 16
    property real boxRadius: 4
    property color boxFill: OrluneTheme.surfaceRaised
    property color boxStroke: OrluneTheme.border
    property color textColor: OrluneTheme.text
    property real spacing: OrluneTokens.spaceS
    property real tickSize: OrluneTokens.typeSmall
    property real verticalPadding: 0
    property alias font: label.font

    signal toggled(bool wanted)

    accessibleName: root.text
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.checked
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + 2 * root.verticalPadding
    opacity: root.enabled ? 1 : OrluneTokens.dimmedOpacity
    onActivated: root.toggled(!root.checked)

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: root.spacing

        Rectangle {
            objectName: root.objectName + "Box"
            anchors.verticalCenter: parent.verticalCenter
            width: root.boxSize
            height: root.boxSize
            radius: root.boxRadius
            color: root.checked ? OrluneTheme.accent : root.boxFill
            border.color: root.checked ? OrluneTheme.accent : root.boxStroke
            border.width: OrluneTokens.hairline

            // The tick.
            OrluneText {
                anchors.centerIn: parent
                visible: root.checked
                text: "✓"
                color: OrluneTheme.onAccent
                font.pixelSize: root.tickSize
                font.weight: Font.Bold
                Accessible.ignored: true
            }
        }

        OrluneText {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: root.textColor
            font.pixelSize: OrluneTokens.typeBody
            Accessible.ignored: true
        }
    }
}
