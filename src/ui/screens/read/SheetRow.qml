pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Read

// One line of the receipts sheet: a titled section, a heading, a receipt, a connector state
// line, a step of the connector trace or the lens. `row` comes from ReceiptsSheet.rows.
Item {
    id: root

    required property var row
    readonly property int kind: root.row.kind
    readonly property Item shown: root.kind === ReceiptsSheet.Section ? section
                                : root.kind === ReceiptsSheet.Receipt ? receipt
                                : root.kind === ReceiptsSheet.Step ? step
                                : line

    implicitHeight: root.shown.implicitHeight

    Column {
        id: section
        visible: root.kind === ReceiptsSheet.Section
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

    // Headings, connector state lines and the lens are one text each.
    OrluneText {
        id: line
        objectName: "sheetLine"
        visible: root.shown === line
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

    OrluneRoundedRect {
        id: receipt
        implicitHeight: receiptColumn.implicitHeight + 2 * OrluneTokens.spaceM
        visible: root.kind === ReceiptsSheet.Receipt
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

    OrluneRoundedRect {
        id: step
        implicitHeight: stepColumn.implicitHeight + 2 * OrluneTokens.spaceM
        visible: root.kind === ReceiptsSheet.Step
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
