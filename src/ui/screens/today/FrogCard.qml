import QtQuick
import Orlune.Kit
import Orlune.Today

// The hard one: its label, then its receipt while open (else why it is here), then its answers.
// A tap anywhere on the card but the answers opens or closes it.
Item {
    id: root

    // The item's texts (NativeTodayView's item map).
    property var item: ({})
    property bool expanded: false

    signal toggled
    signal done
    signal menuRequested(Item anchor)

    implicitHeight: body.implicitHeight + 2 * OrluneTokens.spaceL

    OrluneRoundedRect {
        anchors.fill: parent
        radius: OrluneTokens.radiusCard
        fill: OrluneTheme.faded(OrluneTheme.surfaceRaised, 0.95)
        stroke: OrluneTheme.faded(OrluneTheme.accent, 0.36)
        backdrop: OrluneTheme.void_
    }

    // The answers are buttons of their own, and the label is the button the keyboard opens the
    // card with; a tap on them is not a tap on the card.
    TapHandler {
        onTapped: eventPoint => {
            const inActions = actions.mapFromItem(root, eventPoint.position);
            const inHeader = header.mapFromItem(root, eventPoint.position);
            if (!actions.contains(inActions) && !header.contains(inHeader))
                root.toggled();
        }
    }

    Column {
        id: body
        x: OrluneTokens.spaceL
        y: OrluneTokens.spaceL
        width: root.width - 2 * OrluneTokens.spaceL
        spacing: OrluneTokens.spaceSm

        OrluneButton {
            id: header
            objectName: "frogHeader"
            width: parent.width
            height: headerTexts.implicitHeight
            accessibleName: root.item.label ?? ""
            onActivated: root.toggled()

            Column {
                id: headerTexts
                width: parent.width

                OrluneCaption {
                    text: "the hard one"
                    color: OrluneTheme.accent
                    font.pixelSize: OrluneTokens.typeTiny
                }
                OrluneText {
                    objectName: "frogLabel"
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.item.label ?? ""
                    color: OrluneTheme.text
                    font.pixelSize: OrluneTokens.typeLarge
                    font.weight: Font.Medium
                }
            }
        }

        Reveal {
            objectName: "frogReceipt"
            width: parent.width
            open: root.expanded

            ReceiptView {
                width: parent.width
                source: root.item.receiptSource ?? ""
                reason: root.item.receiptReason ?? ""
                excerpt: root.item.receiptExcerpt ?? ""
            }
        }

        OrluneText {
            objectName: "frogWhy"
            width: parent.width
            visible: !root.expanded && text !== ""
            wrapMode: Text.Wrap
            text: root.item.why ?? ""
            color: OrluneTheme.textSecondary
            font.family: OrluneTheme.monospaceFamily
            font.pixelSize: OrluneTokens.typeCaption
        }

        FeedbackRow {
            id: actions
            objectName: "frogActions"
            width: parent.width
            onDone: root.done()
            onMenuRequested: anchor => root.menuRequested(anchor)
        }
    }
}
