import QtQuick
import Orlune.Kit

// What every button of the window shares: pointer, keyboard (Tab to reach it, Space or Return to
// press it) and an accessible name. The look is entirely the content's.
Item {
    id: root

    property string accessibleName
    readonly property alias hovered: hover.hovered
    signal activated

    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.name: root.accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: root.press()

    function press() {
        if (root.enabled)
            root.activated();
    }

    Keys.onSpacePressed: root.press()
    Keys.onReturnPressed: root.press()
    Keys.onEnterPressed: root.press()

    HoverHandler {
        id: hover
    }

    TapHandler {
        onTapped: root.press()
    }

    // Shows where the keyboard is; the pointer never focuses a button.
    Rectangle {
        z: 1
        anchors.fill: parent
        visible: root.activeFocus
        radius: Math.min(8, height / 2)
        color: "transparent"
        border.color: OrluneTheme.accent
        border.width: 1
    }
}
