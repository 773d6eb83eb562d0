pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Know

// What the service reads: one card with a row per source and its count.
Column {
    id: root

    required property NativeKnowView model

    spacing: OrluneTokens.spaceS

    KnowSectionHeader {
        width: root.width
        title: qsTr("what it reads")
    }

    OrluneBox {
        id: card
        width: root.width
        height: implicitHeight
        radius: OrluneTokens.radiusField
        padding: OrluneTokens.spaceM

        Column {
            width: card.width - 2 * card.padding

            Repeater {
                model: root.model.sourceRows

                delegate: Item {
                    id: row
                    required property var modelData

                    width: parent.width
                    height: Math.max(label.implicitHeight, value.implicitHeight) + 2 * 3

                    OrluneText {
                        id: label
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.label
                        color: OrluneTheme.textSecondary
                        font.pixelSize: OrluneTokens.typeFootnote
                        font.weight: Font.DemiBold
                    }

                    OrluneText {
                        id: value
                        objectName: "sourceValue"
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        text: row.modelData.value
                        color: OrluneTheme.textMuted
                        font.pixelSize: OrluneTokens.typeFootnote
                    }
                }
            }
        }
    }
}
