import QtQuick
import Orlune.Kit
import Orlune.Read

// A read of the week: its sharpness, the read itself, the receipt it leans on, the feedback on
// the user's read check, the move they committed to, and the buttons that show its proof and
// share it.
OrluneRoundedRect {
    id: root

    property string readSharpness
    property string body
    property string leadReceipt
    property string readFeedback
    property string commitmentText
    property string proofLabel
    readonly property alias proofButton: proof
    readonly property alias shareButton: share

    signal proofRequested
    signal shareRequested

    implicitHeight: column.implicitHeight + 2 * 18
    radius: OrluneTokens.radiusCard
    fill: OrluneTheme.surfaceRaised
    stroke: OrluneTheme.border

    Column {
        id: column
        x: 18
        y: 18
        width: root.width - 2 * 18
        spacing: OrluneTokens.spaceMl

        OrluneText {
            visible: root.readSharpness !== ""
            text: root.readSharpness
            color: OrluneTheme.faded(OrluneTheme.accent, 0.85)
            font.pixelSize: OrluneTokens.typeCaption
            font.weight: Font.Medium
            font.capitalization: Font.AllUppercase
        }

        OrluneText {
            objectName: "weaveBody"
            width: column.width
            text: root.body
            color: OrluneTheme.text
            font.pixelSize: OrluneTokens.typeTitle
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize * 1.2 + 5
            wrapMode: Text.Wrap
        }

        Column {
            visible: root.leadReceipt !== ""
            width: column.width
            topPadding: OrluneTokens.spaceXxs
            spacing: OrluneTokens.spaceXxs

            OrluneText {
                text: qsTr("from your texts")
                color: OrluneTheme.textFaint
                font.pixelSize: OrluneTokens.typeTiny
                font.capitalization: Font.AllUppercase
            }
            OrluneText {
                objectName: "leadReceipt"
                width: column.width
                text: root.leadReceipt
                color: OrluneTheme.textSecondary
                font.pixelSize: OrluneTokens.typeBody
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
        }

        OrluneText {
            objectName: "readFeedback"
            visible: root.readFeedback !== ""
            width: column.width
            text: root.readFeedback
            color: OrluneTheme.accent
            font.pixelSize: OrluneTokens.typeFootnote
            font.weight: Font.Medium
            wrapMode: Text.Wrap
        }

        Item {
            visible: root.commitmentText !== ""
            width: column.width
            height: move.implicitHeight + 2 * OrluneTokens.spaceS

            OrluneRoundedRect {
                anchors.fill: parent
                radius: OrluneTokens.radiusControl
                fill: OrluneTheme.accentDim
                stroke: OrluneTheme.faded(OrluneTheme.accent, OrluneTokens.strokeSoft)
                clipContent: false
            }
            Row {
                id: move
                x: OrluneTokens.spaceM
                anchors.verticalCenter: parent.verticalCenter
                spacing: OrluneTokens.spaceXs

                OrluneText {
                    text: "↳"
                    color: OrluneTheme.accent
                    font.pixelSize: OrluneTokens.typeFootnote
                }
                OrluneText {
                    objectName: "commitmentText"
                    width: column.width - 2 * OrluneTokens.spaceM - 20
                    text: qsTr("your move: ") + root.commitmentText
                    color: OrluneTheme.text
                    font.pixelSize: OrluneTokens.typeFootnote
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
            }
        }

        Row {
            spacing: OrluneTokens.spaceS

            OrlunePillButton {
                id: proof
                objectName: "seeProof"
                visible: root.proofLabel !== ""
                text: root.proofLabel
                onActivated: root.proofRequested()
            }
            OrlunePillButton {
                id: share
                objectName: "shareCard"
                text: qsTr("Share")
                textColor: OrluneTheme.accent
                fill: OrluneTheme.accentDim
                stroke: OrluneTheme.faded(OrluneTheme.accent, OrluneTokens.strokeAccent)
                onActivated: root.shareRequested()
            }
        }
    }
}
