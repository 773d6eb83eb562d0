import QtQuick
import Orlune.Kit

// Why an item was surfaced: where it came from, why it matters and the quoted text beside an
// accent bar.
Column {
    id: root

    property string source
    property string reason
    property string excerpt

    spacing: OrluneTokens.spaceS
    topPadding: OrluneTokens.spaceXxs
    bottomPadding: OrluneTokens.spaceXxs

    OrluneCapsule {
        width: sourceLabel.implicitWidth + 2 * OrluneTokens.spaceS
        height: sourceLabel.implicitHeight + 2 * OrluneTokens.spaceXxs
        fill: OrluneTheme.accentDim
        stroke: OrluneTheme.faded(OrluneTheme.accent, 0.25)
        clipContent: false

        OrluneCaption {
            id: sourceLabel
            objectName: "receiptSource"
            anchors.centerIn: parent
            text: root.source
            color: OrluneTheme.accent
            font.pixelSize: OrluneTokens.typeTiny
            font.weight: Font.Normal
        }
    }

    OrluneText {
        objectName: "receiptReason"
        width: root.width
        visible: root.reason !== ""
        wrapMode: Text.Wrap
        text: root.reason
        color: OrluneTheme.textSecondary
        font.pixelSize: OrluneTokens.typeSmall
    }

    Item {
        width: root.width
        height: quote.implicitHeight
        visible: root.excerpt !== ""

        Rectangle {
            y: OrluneTokens.spaceHair
            width: 2
            height: parent.height - 2 * OrluneTokens.spaceHair
            color: OrluneTheme.accent
        }

        OrluneText {
            id: quote
            objectName: "receiptExcerpt"
            x: 2 + OrluneTokens.spaceSm
            width: parent.width - x
            wrapMode: Text.Wrap
            text: root.excerpt
            color: OrluneTheme.textSecondary
            font.pixelSize: OrluneTokens.typeFootnote
            font.italic: true
        }
    }
}
