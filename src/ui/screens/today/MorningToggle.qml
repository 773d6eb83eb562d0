import QtQuick
import Orlune.Kit
import Orlune.Today

// The morning text switch and the line under it. The box always shows the view-model's value: a
// click asks the view-model to change it, which sends the change and puts the box back if the
// service refuses it.
Column {
    id: root

    required property NativeTodayView model

    spacing: OrluneTokens.spaceXxs
    topPadding: OrluneTokens.spaceXxs

    OrluneButton {
        id: toggle
        objectName: "morningCheckbox"
        width: row.implicitWidth
        height: row.implicitHeight
        enabled: !root.model.savingMorning
        accessibleName: label.text
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: root.model.morningEnabled
        onActivated: root.model.setMorningByUser(!root.model.morningEnabled)

        Row {
            id: row
            spacing: OrluneTokens.spaceXs

            Rectangle {
                objectName: "morningBox"
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                radius: 3
                color: root.model.morningEnabled ? OrluneTheme.accent : "transparent"
                border.color: root.model.morningEnabled ? OrluneTheme.accent : OrluneTheme.textFaint
                border.width: 1

                // The tick.
                OrluneText {
                    anchors.centerIn: parent
                    visible: root.model.morningEnabled
                    text: "✓"
                    color: OrluneTheme.onAccent
                    font.pixelSize: OrluneTokens.typeCaption
                    font.weight: Font.Bold
                    Accessible.ignored: true
                }
            }

            OrluneText {
                id: label
                anchors.verticalCenter: parent.verticalCenter
                text: "morning text (7–9am)"
                color: OrluneTheme.textFaint
                font.family: OrluneTheme.monospaceFamily
                font.pixelSize: OrluneTokens.typeCaption
                Accessible.ignored: true
            }
        }
    }

    OrluneText {
        objectName: "morningLine"
        width: root.width
        wrapMode: Text.Wrap
        text: root.model.morningLine
        color: OrluneTheme.textFaint
        font.family: OrluneTheme.monospaceFamily
        font.pixelSize: OrluneTokens.typeCaption
    }
}
