import QtQuick
import Orlune.Kit
import Orlune.Settings

// The companion's version and updates, and the service's connectors page.
Column {
    id: root

    required property NativeSettingsView view

    spacing: OrluneTokens.spaceM

    OrluneHeading {
        level: 4
        topPadding: OrluneTokens.spaceS
        text: "Updates"
    }
    SettingsLine {
        objectName: "version"
        text: root.view.version
    }
    OrluneSecondaryButton {
        objectName: "checkForUpdates"
        text: "Check for updates"
        onActivated: root.view.checkForUpdates()
    }

    OrluneHeading {
        level: 4
        topPadding: OrluneTokens.spaceS
        text: "Connectors"
    }
    OrluneSecondaryButton {
        objectName: "openConnectors"
        text: "Open connectors in browser"
        onActivated: root.view.openConnectors()
    }
}
