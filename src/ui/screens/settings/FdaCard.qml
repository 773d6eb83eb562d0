import QtQuick
import Orlune.Kit
import Orlune.Settings

// Whether the Messages database can be read, and what the user can do about it.
OrluneRoundedRect {
    id: root

    required property NativeSettingsView view

    implicitHeight: column.implicitHeight + 2 * OrluneTokens.spaceMl
    radius: OrluneTokens.radiusField
    fill: OrluneTheme.surfaceRaised
    stroke: OrluneTheme.border
    backdrop: OrluneTheme.void_

    Column {
        id: column
        x: OrluneTokens.spaceMl
        y: OrluneTokens.spaceMl
        width: root.width - 2 * OrluneTokens.spaceMl
        spacing: OrluneTokens.spaceS

        Row {
            spacing: OrluneTokens.spaceS

            OrluneStatusDot {
                objectName: "fdaDot"
                anchors.verticalCenter: parent.verticalCenter
                color: root.view.fdaDotColour
            }
            OrluneHeading {
                objectName: "fdaTitle"
                level: 3
                text: root.view.fdaTitle
            }
        }

        SettingsLine {
            objectName: "fdaDescription"
            text: root.view.fdaDescription
        }

        Row {
            spacing: OrluneTokens.spaceS

            OrluneSecondaryButton {
                objectName: "recheck"
                text: "Recheck"
                enabled: !root.view.rechecking
                onActivated: root.view.recheck()
            }
            OrluneSecondaryButton {
                objectName: "grantAccess"
                visible: root.view.offersGrantAccess
                primary: true
                text: "Grant access"
                onActivated: root.view.grantAccess()
            }
        }
    }
}
