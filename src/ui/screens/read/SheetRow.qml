pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Read

// One line of the receipts sheet: a titled section, a heading, a receipt, a connector state
// line, a step of the connector trace or the lens. `row` comes from ReceiptsSheet.rows.
// Each look is a repeater of one or none, so a row builds only the look it shows.
Item {
    id: root

    required property var row
    readonly property int kind: root.row.kind
    readonly property bool oneLine: root.kind !== ReceiptsSheet.Section
                                    && root.kind !== ReceiptsSheet.Receipt
                                    && root.kind !== ReceiptsSheet.Step

    implicitHeight: root.childrenRect.height

    Repeater {
        model: root.kind === ReceiptsSheet.Section ? 1 : 0

        delegate: Column {
            id: section
            width: root.width
            spacing: OrluneTokens.spaceXs

            OrluneText {
                text: root.row.title
                color: OrluneTheme.text
                font.pixelSize: OrluneTokens.typeFootnote
                font.weight: Font.DemiBold
            }
            OrluneText {
                width: section.width
                text: root.row.text
                color: OrluneTheme.textSecondary
                font.pixelSize: OrluneTokens.typeBody
                wrapMode: Text.Wrap
            }
        }
    }

    // Headings, connector state lines and the lens are one text each.
    Repeater {
        model: root.oneLine ? 1 : 0

        delegate: OrluneText {
            objectName: "sheetLine"
            width: root.width
            topPadding: root.kind === ReceiptsSheet.Lens ? OrluneTokens.spaceXxs : 0
            text: root.row.text
            color: root.kind === ReceiptsSheet.Heading ? OrluneTheme.text
                 : root.kind === ReceiptsSheet.Lens ? OrluneTheme.textFaint : OrluneTheme.textMuted
            font.pixelSize: root.kind === ReceiptsSheet.Lens ? OrluneTokens.typeSmall
                                                              : OrluneTokens.typeFootnote
            font.weight: root.kind === ReceiptsSheet.Heading ? Font.DemiBold : Font.Normal
            wrapMode: Text.Wrap
        }
    }

    Repeater {
        model: root.kind === ReceiptsSheet.Receipt ? 1 : 0

        delegate: OrluneRoundedRect {
            id: receipt
            implicitHeight: receiptColumn.implicitHeight + 2 * OrluneTokens.spaceM
            width: root.width
            height: receipt.implicitHeight
            radius: OrluneTokens.radiusControl
            fill: root.row.lead ? OrluneTheme.accentDim : OrluneTheme.surface
            stroke: root.row.lead ? OrluneTheme.faded(OrluneTheme.accent, 0.5) : OrluneTheme.border
            backdrop: OrluneTheme.surfaceRaised

            Column {
                id: receiptColumn
                x: OrluneTokens.spaceM
                y: OrluneTokens.spaceM
                width: receipt.width - 2 * OrluneTokens.spaceM
                spacing: OrluneTokens.spaceXxs

                OrluneText {
                    width: receiptColumn.width
                    text: root.row.title
                    color: root.row.lead ? OrluneTheme.accent : OrluneTheme.textFaint
                    font.pixelSize: OrluneTokens.typeTiny
                    font.capitalization: Font.AllUppercase
                    wrapMode: Text.Wrap
                }
                OrluneText {
                    visible: text !== ""
                    width: receiptColumn.width
                    text: root.row.evidence
                    color: OrluneTheme.faded(OrluneTheme.accent, 0.88)
                    font.pixelSize: OrluneTokens.typeTiny
                    font.weight: Font.Medium
                    font.capitalization: Font.AllUppercase
                    wrapMode: Text.Wrap
                }
                OrluneText {
                    visible: text !== ""
                    width: receiptColumn.width
                    text: root.row.supports
                    color: OrluneTheme.textMuted
                    font.pixelSize: OrluneTokens.typeSmall
                    wrapMode: Text.Wrap
                }
                OrluneText {
                    width: receiptColumn.width
                    text: root.row.text
                    color: OrluneTheme.text
                    font.pixelSize: OrluneTokens.typeBody
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Repeater {
        model: root.kind === ReceiptsSheet.Step ? 1 : 0

        delegate: OrluneRoundedRect {
            id: step
            implicitHeight: stepColumn.implicitHeight + 2 * OrluneTokens.spaceM
            width: root.width
            height: step.implicitHeight
            radius: OrluneTokens.radiusControl
            fill: OrluneTheme.surface
            backdrop: OrluneTheme.surfaceRaised

            Column {
                id: stepColumn
                x: OrluneTokens.spaceM
                y: OrluneTokens.spaceM
                width: step.width - 2 * OrluneTokens.spaceM
                spacing: OrluneTokens.spaceXxs

                OrluneText {
                    width: stepColumn.width
                    text: root.row.title
                    color: OrluneTheme.text
                    font.pixelSize: OrluneTokens.typeSmall
                    font.weight: Font.Medium
                    wrapMode: Text.Wrap
                }
                OrluneText {
                    visible: text !== ""
                    width: stepColumn.width
                    text: root.row.text
                    color: OrluneTheme.textSecondary
                    font.pixelSize: OrluneTokens.typeFootnote
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
