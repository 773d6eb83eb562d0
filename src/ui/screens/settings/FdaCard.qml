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

            Rectangle {
                objectName: "fdaDot"
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: root.view.fdaDotColour
            }
            OrluneText {
                objectName: "fdaTitle"
                text: root.view.fdaTitle
                color: OrluneTheme.text
                font.pixelSize: OrluneTokens.typeCallout
                font.weight: Font.DemiBold
            }
        }

        SettingsLine {
            objectName: "fdaDescription"
            text: root.view.fdaDescription
        }

        Row {
            spacing: OrluneTokens.spaceS

            SettingsButton {
                objectName: "recheck"
                text: "Recheck"
                enabled: !root.view.rechecking
                onActivated: root.view.recheck()
            }
            SettingsButton {
                objectName: "grantAccess"
                visible: root.view.offersGrantAccess
                primary: true
                text: "Grant access"
                onActivated: root.view.grantAccess()
            }
        }
    }
}
