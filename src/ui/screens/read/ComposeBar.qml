import QtQuick
import Orlune.Kit
import Orlune.Read

// Under the compass card: a reply, which sets the compass.
Column {
    id: root

    required property NativeThreadView model
    readonly property bool editing: field.editing

    padding: OrluneTokens.spaceM
    spacing: OrluneTokens.spaceXs

    OrluneText {
        objectName: "replyStatus"
        visible: text !== ""
        width: root.width - 2 * root.padding
        leftPadding: OrluneTokens.spaceXxs
        rightPadding: OrluneTokens.spaceXxs
        text: root.model.replyStatus
        color: root.model.replyStatusIsError ? OrluneTheme.err : OrluneTheme.ok
        font.pixelSize: OrluneTokens.typeSmall
        wrapMode: Text.Wrap
    }

    Item {
        width: root.width - 2 * root.padding
        height: Math.max(field.implicitHeight, send.implicitHeight)

        OrluneTextField {
            id: field
            objectName: "replyField"
            anchors.left: parent.left
            anchors.right: send.left
            anchors.rightMargin: OrluneTokens.spaceS
            anchors.verticalCenter: parent.verticalCenter
            enabled: root.model.canEditReply
            placeholder: root.model.replyPlaceholder
            text: root.model.replyText
            onTextEdited: root.model.replyText = field.text
        }

        SendButton {
            id: send
            objectName: "sendReply"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            pill: false
            enabled: root.model.canSendReply
            onActivated: root.model.sendReply()
        }
    }
}
