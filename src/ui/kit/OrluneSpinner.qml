pragma ComponentBehavior: Bound

import QtQuick
import Orlune.Kit

// The circular progress indicator: eight spokes fading behind the leading one, turning while the
// spinner is visible and at rest while it is hidden.
Item {
    id: root

    property color color: OrluneTheme.textMuted
    readonly property bool animating: turn.running

    implicitWidth: OrluneTokens.spaceXl
    implicitHeight: OrluneTokens.spaceXl
    Accessible.role: Accessible.ProgressBar
    Accessible.name: "loading"

    Item {
        id: wheel
        anchors.centerIn: parent
        width: Math.min(root.width, root.height)
        height: width

        Repeater {
            model: 8

            Rectangle {
                id: spoke
                required property int index
                x: (wheel.width - width) / 2
                width: Math.max(2, wheel.width * 0.1)
                height: wheel.height * 0.28
                radius: width / 2
                color: root.color
                opacity: 0.15 + 0.85 * (spoke.index + 1) / 8
                transform: Rotation {
                    origin.x: spoke.width / 2
                    origin.y: wheel.height / 2
                    angle: spoke.index * 45
                }
            }
        }

        NumberAnimation on rotation {
            id: turn
            from: 0
            to: 360
            duration: OrluneTokens.spinnerTurn
            loops: Animation.Infinite
            running: root.visible
        }
    }
}
