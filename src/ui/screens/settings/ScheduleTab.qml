pragma ComponentBehavior: Bound

import QtQuick
import Orlune.Kit
import Orlune.Settings

// How often the background job runs, what it collects, and installing it.
Column {
    id: root

    required property NativeSettingsView view

    spacing: OrluneTokens.spaceM

    OrluneHeading {
        level: 4
        topPadding: OrluneTokens.spaceS
        text: "Background interval"
    }
    SegmentRow {
        objectName: "intervalPicker"
        namePrefix: "interval"
        titles: root.view.intervalLabels
        selected: root.view.intervalIndex
        enabled: !root.view.syncing
        Accessible.name: "Hours"
        onPicked: index => root.view.chooseInterval(index)
    }

    OrluneHeading {
        level: 4
        topPadding: OrluneTokens.spaceS
        text: "Sources"
    }
    Repeater {
        model: root.view.sourceLabels

        OrluneCheckBox {
            verticalPadding: OrluneTokens.spaceHair
            required property int index
            required property string modelData

            objectName: "source" + index
            text: modelData
            checked: root.view.sourceFlags[index]
            enabled: !root.view.syncing
            onToggled: wanted => root.view.setSourceEnabled(index, wanted)
        }
    }

    OrluneSecondaryButton {
        objectName: "installBackgroundSync"
        primary: true
        text: root.view.installTitle
        enabled: !root.view.backgroundInstalled && !root.view.syncing
        onActivated: root.view.installBackgroundSync()
    }
}
