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

    OrluneCheckBox {
        objectName: "morningCheckbox"
        enabled: !root.model.savingMorning
        // The box keeps its look while the change is sent.
        opacity: 1
        text: "morning text (7–9am)"
        checked: root.model.morningEnabled
        boxSize: 14
        boxRadius: 3
        boxFill: "transparent"
        boxStroke: OrluneTheme.textFaint
        tickSize: OrluneTokens.typeCaption
        spacing: OrluneTokens.spaceXs
        textColor: OrluneTheme.textFaint
        font.family: OrluneTheme.monospaceFamily
        font.pixelSize: OrluneTokens.typeCaption
        onToggled: wanted => root.model.setMorningByUser(wanted)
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
