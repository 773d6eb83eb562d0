import QtQuick
import Orlune.Kit

// How the weeks converge on the compass: the summary in the row's colour, and the counts.
Item {
    id: root

    property string summary
    property string counts
    property color tone

    implicitHeight: column.implicitHeight + 2 * OrluneTokens.spaceS

    OrluneRoundedRect {
        anchors.fill: parent
        capsule: true
        fill: OrluneTheme.surface
        stroke: OrluneTheme.faded(root.tone, OrluneTokens.strokeSoft)
        clipContent: false
    }

    Column {
        id: column
        x: OrluneTokens.spaceMl
        y: OrluneTokens.spaceS
        width: root.width - 2 * OrluneTokens.spaceMl
        spacing: OrluneTokens.spaceXs

        OrluneText {
            objectName: "convergenceSummary"
            width: column.width
            text: root.summary
            color: root.tone
            font.pixelSize: OrluneTokens.typeBody
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
        OrluneText {
            objectName: "convergenceCounts"
            visible: text !== ""
            width: column.width
            text: root.counts
            color: OrluneTheme.textFaint
            font.pixelSize: OrluneTokens.typeTiny
            font.weight: Font.Medium
            font.capitalization: Font.AllUppercase
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
