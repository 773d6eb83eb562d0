import QtQuick
import Orlune.Kit
import Orlune.Settings

// Disk access, the manual runs and their outcome, and the way to the thread.
Column {
    id: root

    required property NativeSettingsView view

    spacing: OrluneTokens.spaceM

    OrluneHeading {
        level: 4
        topPadding: OrluneTokens.spaceS
        text: root.view.fdaSection
    }
    FdaCard {
        width: parent.width
        view: root.view
    }

    OrluneHeading {
        level: 4
        topPadding: OrluneTokens.spaceS
        text: "Sync"
    }
    SettingsLine {
        objectName: "lastSyncLine"
        text: root.view.lastSyncLine
    }
    SettingsLine {
        objectName: "healthLine"
        text: root.view.healthLine
    }
    Row {
        spacing: OrluneTokens.spaceS

        OrluneSecondaryButton {
            objectName: "syncImessage"
            primary: true
            text: "Sync iMessage now"
            enabled: root.view.offersImessageSync
            onActivated: root.view.syncImessage()
        }
        OrluneSecondaryButton {
            objectName: "runBackgroundJob"
            text: "Run background job"
            onActivated: root.view.runBackgroundJob()
        }
    }
    OrluneText {
        objectName: "statusMessage"
        width: parent.width
        visible: root.view.statusMessage.length > 0
        text: root.view.statusMessage
        color: OrluneTheme.textSecondary
        font.pixelSize: OrluneTokens.typeSmall
        wrapMode: Text.Wrap
    }

    OrluneHeading {
        level: 4
        topPadding: OrluneTokens.spaceS
        text: "Thread"
    }
    SettingsLine {
        objectName: "mcpKeyLine"
        text: root.view.mcpKeyLine
    }
    Row {
        spacing: OrluneTokens.spaceS

        OrluneSecondaryButton {
            objectName: "openThread"
            primary: true
            text: "Open Thread"
            onActivated: root.view.openThread()
        }
        OrluneSecondaryButton {
            objectName: "openConnect"
            text: "Connect"
            onActivated: root.view.openConnect()
        }
    }
}
