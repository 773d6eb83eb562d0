import QtQuick
import Orlune.Kit
import Orlune.Read

// Under a read-checked weave card that asks for one: the move the user commits to.
Column {
    id: root

    required property NativeThreadView model
    readonly property bool editing: field.editing

    padding: OrluneTokens.spaceM
    spacing: OrluneTokens.spaceS

    OrluneText {
        objectName: "commitHeader"
        width: root.width - 2 * root.padding
        text: root.model.commitHeader
        // A failure shows here in the accent colour too.
        color: root.model.commitStatus !== "" ? OrluneTheme.accent : OrluneTheme.textMuted
        font.pixelSize: OrluneTokens.typeSmall
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Item {
        width: root.width - 2 * root.padding
        height: Math.max(field.implicitHeight, send.implicitHeight)

        OrluneTextField {
            id: field
            objectName: "commitField"
            anchors.left: parent.left
            anchors.right: send.left
            anchors.rightMargin: OrluneTokens.spaceS
            anchors.verticalCenter: parent.verticalCenter
            enabled: !root.model.committing
            placeholder: qsTr("name one move…")
            text: root.model.commitText
            onTextEdited: root.model.commitText = field.text
            onAccepted: root.model.submitCommitment()
        }

        SendButton {
            id: send
            objectName: "sendCommitment"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            pill: false
            enabled: root.model.canSendCommit
            onActivated: root.model.submitCommitment()
        }
    }
}
