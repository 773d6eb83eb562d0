import QtQuick
import Orlune.Kit
import Orlune.Today

// One quick win: its header (label, why and source while closed) opens or closes it; open, it
// shows the receipt and the answers on a raised box.
Item {
    id: root

    // The item's texts (NativeTodayView's item map).
    property var item: ({})
    property bool expanded: false

    signal toggled
    signal done
    signal menuRequested(Item anchor)

    implicitHeight: body.implicitHeight + 2 * OrluneTokens.spaceM

    OrluneRoundedRect {
        anchors.fill: parent
        visible: root.expanded
        radius: OrluneTokens.radiusField
        fill: OrluneTheme.surfaceRaised
        stroke: OrluneTheme.border
        clipContent: false
    }

    Column {
        id: body
        x: OrluneTokens.spaceL
        y: OrluneTokens.spaceM
        width: root.width - 2 * OrluneTokens.spaceL
        spacing: OrluneTokens.spaceSm

        // A button, so the keyboard opens the item too: its answers show only while it is open.
        OrluneButton {
            id: header
            objectName: root.objectName + "Header"
            width: parent.width
            height: Math.max(texts.implicitHeight, source.visible ? source.height : 0)
            accessibleName: root.item.label ?? ""
            onActivated: root.toggled()

            Column {
                id: texts
                width: parent.width - (source.visible ? source.width + OrluneTokens.spaceS : 0)
                spacing: OrluneTokens.spaceHair

                OrluneText {
                    width: parent.width
                    wrapMode: Text.Wrap
                    text: root.item.label ?? ""
                    color: OrluneTheme.text
                    font.pixelSize: OrluneTokens.typeCallout
                }
                OrluneText {
                    objectName: root.objectName + "Why"
                    width: parent.width
                    visible: !root.expanded && text !== ""
                    wrapMode: Text.Wrap
                    text: root.item.why ?? ""
                    color: OrluneTheme.textFaint
                    font.family: OrluneTheme.monospaceFamily
                    font.pixelSize: OrluneTokens.typeCaption
                }
            }

            OrluneCapsule {
                id: source
                anchors.right: parent.right
                anchors.top: parent.top
                visible: !root.expanded && (root.item.sourceLabel ?? "") !== ""
                width: sourceText.implicitWidth + 2 * OrluneTokens.spaceXs
                height: sourceText.implicitHeight + 2 * 3
                stroke: OrluneTheme.border
                clipContent: false

                OrluneCaption {
                    id: sourceText
                    anchors.centerIn: parent
                    text: root.item.sourceLabel ?? ""
                    font.pixelSize: OrluneTokens.typeTiny
                    font.weight: Font.Normal
                }
            }
        }

        Reveal {
            width: parent.width
            open: root.expanded

            Column {
                width: parent.width
                spacing: OrluneTokens.spaceSm

                ReceiptView {
                    width: parent.width
                    source: root.item.receiptSource ?? ""
                    reason: root.item.receiptReason ?? ""
                    excerpt: root.item.receiptExcerpt ?? ""
                }
                FeedbackRow {
                    objectName: root.objectName + "Actions"
                    width: parent.width
                    compact: true
                    onDone: root.done()
                    onMenuRequested: anchor => root.menuRequested(anchor)
                }
            }
        }
    }
}
