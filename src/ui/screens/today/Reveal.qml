import QtQuick
import Orlune.Kit

// Content that opens by sliding down from the top and fading in, and closes the same way back.
Item {
    id: root

    property bool open: false
    default property alias content: body.data

    implicitHeight: root.open ? body.childrenRect.height : 0
    height: implicitHeight
    visible: height > 0
    clip: true

    Behavior on height {
        NumberAnimation {
            duration: OrluneTokens.animationNormal
            easing.type: Easing.InOutQuad
        }
    }

    Item {
        id: body
        width: root.width
        height: body.childrenRect.height
        y: root.open ? 0 : -OrluneTokens.spaceS
        opacity: root.open ? 1 : 0

        Behavior on y {
            NumberAnimation {
                duration: OrluneTokens.animationNormal
                easing.type: Easing.InOutQuad
            }
        }
        Behavior on opacity {
            NumberAnimation {
                duration: OrluneTokens.animationNormal
                easing.type: Easing.InOutQuad
            }
        }
    }
}
