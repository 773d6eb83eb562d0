import QtQuick
import Orlune.Kit
import Orlune.Read

// Above the card: previous, the active card's label, next and refresh, then the status line.
Item {
    id: root

    required property NativeThreadView model

    implicitHeight: column.implicitHeight + 10 + 8

    Column {
        id: column
        x: OrluneTokens.cardMargin
        y: 10
        width: root.width - 2 * OrluneTokens.cardMargin
        spacing: OrluneTokens.spaceS

        Item {
            width: column.width
            height: 36

            OrluneRoundIconButton {
                id: previous
                objectName: "previousCard"
                visible: root.model.multipleCards
                enabled: root.model.canGoPrevious
                glyph: "←"
                accessibleName: qsTr("Previous card")
                onActivated: root.model.previous()
            }

            OrluneText {
                objectName: "cardLabel"
                anchors.left: previous.visible ? previous.right : parent.left
                anchors.leftMargin: previous.visible ? OrluneTokens.spaceS : 0
                anchors.right: next.visible ? next.left : refresh.left
                anchors.rightMargin: OrluneTokens.spaceS
                anchors.verticalCenter: parent.verticalCenter
                text: root.model.activeLabel
                color: OrluneTheme.textMuted
                font.pixelSize: OrluneTokens.typeTiny
                font.capitalization: Font.AllUppercase
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            OrluneRoundIconButton {
                id: next
                objectName: "nextCard"
                anchors.right: refresh.left
                anchors.rightMargin: OrluneTokens.spaceS
                visible: root.model.multipleCards
                enabled: root.model.canGoNext
                glyph: "→"
                accessibleName: qsTr("Next card")
                onActivated: root.model.next()
            }

            OrluneRoundIconButton {
                id: refresh
                objectName: "refresh"
                anchors.right: parent.right
                enabled: !root.model.refreshing
                glyph: "↻"
                accessibleName: qsTr("Refresh")
                onActivated: root.model.refresh()
            }
        }

        OrluneText {
            objectName: "threadStatus"
            visible: text !== ""
            width: column.width
            // What became of a shared picture, over the deck's own status while it lasts.
            text: root.model.share.status !== "" ? root.model.share.status
                                                 : root.model.threadStatus
            color: OrluneTheme.textMuted
            font.pixelSize: OrluneTokens.typeCaption
            wrapMode: Text.Wrap
        }
    }
}
