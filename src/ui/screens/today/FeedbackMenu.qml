import QtQuick
import Orlune.Kit
import Orlune.Today

// The "⋯" menu of an item, laid over the whole screen so no scroll area cuts it: "wrong" and
// "not important" under the button that opened it (above it near the bottom). It takes the
// keyboard while it is up: the arrows and Tab move between its entries, Escape or a click outside
// closes it and gives the keyboard back to the button.
Item {
    id: root

    // The item it answers: -1 for the hard one, else the quick win's row.
    property int row: -1
    property Item opener

    signal chosen(int row, int feedback)

    function openAt(anchor, row) {
        const corner = anchor.mapToItem(root, anchor.width, anchor.height);
        const top = anchor.mapToItem(root, 0, 0).y;
        root.row = row;
        root.opener = anchor;
        panel.x = Math.max(0, corner.x - panel.width);
        panel.y = corner.y + OrluneTokens.spaceXxs + panel.height <= root.height
                ? corner.y + OrluneTokens.spaceXxs
                : Math.max(0, top - OrluneTokens.spaceXxs - panel.height);
        root.visible = true;
        wrong.forceActiveFocus(Qt.PopupFocusReason);
    }

    function close() {
        const hadKeyboard = wrong.activeFocus || notImportant.activeFocus;
        root.visible = false;
        if (hadKeyboard && root.opener && root.opener.visible)
            root.opener.forceActiveFocus(Qt.PopupFocusReason);
    }

    function choose(feedback) {
        root.close();
        root.chosen(root.row, feedback);
    }

    visible: false
    Keys.onEscapePressed: root.close()

    MouseArea {
        anchors.fill: parent
        onClicked: root.close()
        onWheel: wheel => root.close()
    }

    OrluneRoundedRect {
        id: panel
        objectName: "feedbackMenu"
        width: Math.max(wrong.implicitWidth, notImportant.implicitWidth) + 2 * OrluneTokens.spaceXxs
        height: entries.implicitHeight + 2 * OrluneTokens.spaceXxs
        radius: OrluneTokens.radiusControl
        fill: OrluneTheme.surfaceRaised
        stroke: OrluneTheme.border
        clipContent: false

        Column {
            id: entries
            x: OrluneTokens.spaceXxs
            y: OrluneTokens.spaceXxs
            width: panel.width - 2 * OrluneTokens.spaceXxs

            OrluneTextButton {
                id: wrong
                objectName: "menuWrong"
                width: parent.width
                horizontalPadding: OrluneTokens.spaceM
                verticalPadding: OrluneTokens.spaceS
                text: "wrong"
                textColor: OrluneTheme.text
                KeyNavigation.tab: notImportant
                KeyNavigation.backtab: notImportant
                KeyNavigation.down: notImportant
                onActivated: root.choose(NativeTodayView.Wrong)
            }
            OrluneTextButton {
                id: notImportant
                objectName: "menuNotImportant"
                width: parent.width
                horizontalPadding: OrluneTokens.spaceM
                verticalPadding: OrluneTokens.spaceS
                text: "not important"
                textColor: OrluneTheme.text
                KeyNavigation.tab: wrong
                KeyNavigation.backtab: wrong
                KeyNavigation.up: wrong
                onActivated: root.choose(NativeTodayView.NotImportant)
            }
        }
    }
}
