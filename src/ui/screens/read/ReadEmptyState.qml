import QtQuick
import Orlune.Kit
import Orlune.Read

// No cards: the emblem, the name, why there is nothing, and the ways to get cards.
Column {
    id: root

    required property NativeThreadView model

    spacing: OrluneTokens.spaceL

    OrbMark {
        anchors.horizontalCenter: parent.horizontalCenter
        size: 52
        starSize: 22
    }

    Column {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: OrluneTokens.spaceXxs

        OrluneText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "orlune"
            color: OrluneTheme.text
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }
        OrluneText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: qsTr("instruments for the inner life")
            color: OrluneTheme.textFaint
            font.pixelSize: OrluneTokens.typeFootnote
        }
    }

    OrluneText {
        objectName: "emptyMessage"
        x: OrluneTokens.spaceXxl
        width: root.width - 2 * OrluneTokens.spaceXxl
        topPadding: OrluneTokens.spaceXxs
        text: root.model.emptyMessage
        color: OrluneTheme.textMuted
        font.pixelSize: OrluneTokens.typeBody
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: OrluneTokens.spaceSm

        OrluneAccentButton {
            objectName: "loadThread"
            text: qsTr("Load Thread")
            solid: true
            enabled: !root.model.refreshing
            horizontalPadding: OrluneTokens.spaceL
            verticalPadding: OrluneTokens.spaceS
            onActivated: root.model.loadThread()
        }

        OrluneSecondaryButton {
            id: connect
            objectName: "connect"
            text: qsTr("Connect")
            horizontalPadding: OrluneTokens.spaceL
            verticalPadding: OrluneTokens.spaceS
            onActivated: root.model.openConnect()
        }
    }
}
