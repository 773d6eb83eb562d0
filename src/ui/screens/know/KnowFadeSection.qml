pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Know

// What the user taught the service to fade: the fade labels, each with "forget", then the latest
// vetoes that are not already listed as labels, badged "wrong" or "faded".
Column {
    id: root

    required property NativeKnowView model

    spacing: OrluneTokens.spaceS

    KnowSectionHeader {
        width: root.width
        title: qsTr("what you taught it to fade")
        subtitle: qsTr("unique to orlune. your vetoes train suppression.")
    }

    Column {
        width: root.width
        spacing: OrluneTokens.spaceXs

        Repeater {
            model: root.model.fadeLabels

            delegate: OrluneRoundedRect {
                id: labelRow
                required property string modelData

                objectName: "fadeRow"
                width: root.width
                height: Math.max(labelText.implicitHeight, forget.implicitHeight)
                        + 2 * OrluneTokens.spaceXs
                radius: OrluneTokens.radiusControl
                fill: OrluneTheme.surfaceRaised
                stroke: OrluneTheme.border
                // The row's content stays clear of its corners.
                clipContent: false

                OrluneText {
                    id: labelText
                    objectName: "fadeLabel"
                    anchors.left: parent.left
                    anchors.right: forget.left
                    anchors.leftMargin: OrluneTokens.spaceM
                    anchors.rightMargin: OrluneTokens.spaceS
                    anchors.verticalCenter: parent.verticalCenter
                    text: labelRow.modelData
                    color: OrluneTheme.text
                    font.pixelSize: OrluneTokens.typeBody
                    elide: Text.ElideRight
                }

                OrlunePillButton {
                    id: forget
                    objectName: "forgetLabel"
                    text: qsTr("forget")
                    horizontalPadding: OrluneTokens.spaceSm
                    fill: "transparent"
                    hoverFill: OrluneTheme.sidebarHover
                    font.family: OrluneTheme.monospaceFamily
                    font.weight: Font.DemiBold
                    textColor: OrluneTheme.textMuted
                    verticalPadding: OrluneTokens.spaceXs
                    anchors.right: parent.right
                    anchors.rightMargin: OrluneTokens.spaceM
                    anchors.verticalCenter: parent.verticalCenter
                    onActivated: root.model.forgetTasteLabel(labelRow.modelData)
                }
            }
        }

        Repeater {
            model: root.model.vetoRows

            delegate: OrluneRoundedRect {
                id: vetoRow
                required property var modelData

                objectName: "vetoRow"
                width: root.width
                height: Math.max(vetoLabel.implicitHeight, badge.height) + 2 * OrluneTokens.spaceXs
                radius: OrluneTokens.radiusControl
                fill: OrluneTheme.faded(OrluneTheme.surfaceRaised, 0.5)
                stroke: OrluneTheme.faded(OrluneTheme.border, 0.5)
                // The row's content stays clear of its corners.
                clipContent: false

                OrluneCapsule {
                    id: badge
                    anchors.left: parent.left
                    anchors.leftMargin: OrluneTokens.spaceM
                    anchors.verticalCenter: parent.verticalCenter
                    width: badgeText.implicitWidth + 2 * OrluneTokens.spaceXs
                    height: badgeText.implicitHeight + 2 * 3
                    stroke: OrluneTheme.border
                    clipContent: false

                    OrluneCaption {
                        id: badgeText
                        objectName: "vetoBadge"
                        anchors.centerIn: parent
                        text: vetoRow.modelData.badge
                        font.pixelSize: OrluneTokens.typeMicro
                        font.weight: Font.Normal
                    }
                }

                OrluneText {
                    id: vetoLabel
                    objectName: "vetoLabel"
                    anchors.left: badge.right
                    anchors.right: parent.right
                    anchors.leftMargin: OrluneTokens.spaceS
                    anchors.rightMargin: OrluneTokens.spaceM
                    anchors.verticalCenter: parent.verticalCenter
                    text: vetoRow.modelData.label
                    color: OrluneTheme.textSecondary
                    font.pixelSize: OrluneTokens.typeBody
                    elide: Text.ElideRight
                }
            }
        }
    }
}
