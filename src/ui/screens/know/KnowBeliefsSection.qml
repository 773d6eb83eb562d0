pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Know

// What the service believes: one card per belief, each with its own "forget".
Column {
    id: root

    required property NativeKnowView model

    spacing: OrluneTokens.spaceS

    KnowSectionHeader {
        width: root.width
        title: qsTr("what it believes")
        subtitle: qsTr("tap forget if this is wrong.")
    }

    Repeater {
        model: root.model.beliefRows

        delegate: OrluneBox {
            id: card
            required property var modelData
            required property int index

            objectName: "beliefCard"
            width: root.width
            height: implicitHeight
            radius: OrluneTokens.radiusField
            padding: OrluneTokens.spaceM

            Column {
                width: card.width - 2 * card.padding
                spacing: OrluneTokens.spaceXs

                Item {
                    width: parent.width
                    height: Math.max(type.implicitHeight, forget.implicitHeight)

                    OrluneCaption {
                        id: type
                        anchors.left: parent.left
                        anchors.right: forget.left
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.modelData.type
                        font.pixelSize: OrluneTokens.typeMicro
                        font.weight: Font.Normal
                        elide: Text.ElideRight
                    }

                    OrlunePillButton {
                        id: forget
                        objectName: "forgetBelief"
                        text: qsTr("forget")
                        horizontalPadding: OrluneTokens.spaceSm
                        fill: "transparent"
                        hoverFill: OrluneTheme.sidebarHover
                        font.family: OrluneTheme.monospaceFamily
                        font.weight: Font.DemiBold
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        textColor: OrluneTheme.err
                        stroke: OrluneTheme.faded(OrluneTheme.err, OrluneTokens.strokeSoft)
                        verticalPadding: 5
                        // The row, not the id: the view-model looks the id up.
                        onActivated: root.model.forgetBelief(card.index)
                    }
                }

                OrluneText {
                    objectName: "beliefLabel"
                    width: parent.width
                    text: card.modelData.label
                    color: OrluneTheme.text
                    font.pixelSize: OrluneTokens.typeBody
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }

                OrluneText {
                    objectName: "beliefExcerpt"
                    width: parent.width
                    visible: card.modelData.excerpt !== ""
                    text: card.modelData.excerpt
                    color: OrluneTheme.textSecondary
                    font.pixelSize: OrluneTokens.typeSmall
                    font.italic: true
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
