import QtQuick
import Orlune.Kit

// A checkbox that shows its flag from the view-model and only asks for a change when pressed;
// a change the view-model ignores leaves it as it was.
OrluneButton {
    id: root

    property string text
    property bool checked
    signal toggled(bool wanted)

    accessibleName: root.text
    Accessible.role: Accessible.CheckBox
    Accessible.checkable: true
    Accessible.checked: root.checked
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight + OrluneTokens.spaceXxs
    opacity: root.enabled ? 1 : OrluneTokens.dimmedOpacity
    onActivated: root.toggled(!root.checked)

    Row {
        id: row
        anchors.verticalCenter: parent.verticalCenter
        spacing: OrluneTokens.spaceS

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            radius: 4
            color: root.checked ? OrluneTheme.accent : OrluneTheme.surfaceRaised
            border.color: root.checked ? OrluneTheme.accent : OrluneTheme.border
            border.width: 1

            OrluneText {
                anchors.centerIn: parent
                visible: root.checked
                text: "✓"
                color: OrluneTheme.onAccent
                font.pixelSize: OrluneTokens.typeSmall
                font.weight: Font.Bold
            }
        }

        OrluneText {
            anchors.verticalCenter: parent.verticalCenter
            text: root.text
            color: OrluneTheme.text
            font.pixelSize: OrluneTokens.typeBody
        }
    }
}
