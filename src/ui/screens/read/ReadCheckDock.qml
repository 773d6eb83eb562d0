import QtQuick
import Orlune.Kit
import Orlune.Read

// Under a weave card not yet read-checked: does the read land, or what did it miss?
Column {
    id: root

    required property NativeThreadView model
    readonly property bool editing: correction.editing

    topPadding: OrluneTokens.spaceM
    bottomPadding: OrluneTokens.spaceM
    leftPadding: OrluneTokens.spaceMl
    rightPadding: OrluneTokens.spaceMl
    spacing: OrluneTokens.spaceSm

    readonly property real rowWidth: root.width - root.leftPadding - root.rightPadding

    OrluneText {
        objectName: "readCheckHeader"
        width: root.rowWidth
        text: root.model.readCheckHeader
        color: root.model.readCheckHeaderIsError ? OrluneTheme.err : OrluneTheme.textMuted
        font.pixelSize: OrluneTokens.typeSmall
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Row {
        visible: !root.model.correcting
        spacing: OrluneTokens.spaceSm

        OrluneSecondaryButton {
            id: notQuite
            objectName: "notQuite"
            width: (root.rowWidth - OrluneTokens.spaceSm) / 2
            height: 46
            text: qsTr("not quite")
            textColor: OrluneTheme.textSecondary
            font.weight: Font.Medium
            enabled: !root.model.voting
            onActivated: root.model.startCorrecting()
        }

        OrluneAccentButton {
            objectName: "confirmRead"
            width: notQuite.width
            height: 46
            text: qsTr("yeah, that's it")
            strokeOpacity: 0.5
            enabled: !root.model.voting
            onActivated: root.model.submitReadCheck("confirm")
        }
    }

    Item {
        visible: root.model.correcting
        width: root.rowWidth
        height: 44

        OrluneTextField {
            id: correction
            objectName: "correctionField"
            anchors.left: parent.left
            anchors.right: sendCorrection.left
            anchors.rightMargin: OrluneTokens.spaceS
            anchors.verticalCenter: parent.verticalCenter
            pill: true
            fill: OrluneTheme.surface
            horizontalPadding: OrluneTokens.spaceMl
            verticalPadding: 11
            font.pixelSize: OrluneTokens.typeBody
            color: OrluneTheme.text
            placeholder: qsTr("what did it miss?")
            text: root.model.correctionText
            onTextEdited: root.model.correctionText = correction.text
            onAccepted: root.model.submitReadCheck("correct")
        }

        SendButton {
            id: sendCorrection
            objectName: "sendCorrection"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 44
            implicitHeight: 44
            font.pixelSize: 15
            font.weight: Font.DemiBold
            enabled: !root.model.voting
            onActivated: root.model.submitReadCheck("correct")
        }
    }
}
