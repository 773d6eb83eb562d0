import QtQuick
import Orlune.Kit
import Orlune.Settings

// The companion's version and updates, and the service's connectors page.
Column {
    id: root

    required property NativeSettingsView view

    spacing: OrluneTokens.spaceM

    SectionTitle {
        text: "Updates"
    }
    SettingsLine {
        objectName: "version"
        text: root.view.version
    }
    SettingsButton {
        objectName: "checkForUpdates"
        text: "Check for updates"
        onActivated: root.view.checkForUpdates()
    }

    SectionTitle {
        text: "Connectors"
    }
    SettingsButton {
        objectName: "openConnectors"
        text: "Open connectors in browser"
        onActivated: root.view.openConnectors()
    }
}
