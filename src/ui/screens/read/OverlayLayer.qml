pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Main

// A layer over the whole Read screen that owns the keyboard and the pointer while it is up:
// Escape emits `escapePressed`, and no key, shortcut or click reaches what lies beneath. A click
// on the dimmed area emits `dimClicked`. Tab and Shift+Tab go round `tabItems` only. A focused
// item moves the window's focus itself, and lets a shortcut claim its key, before its parents see
// the key; so each of `tabItems` calls moveFocus() from its own Keys.onTabPressed and
// Keys.onBacktabPressed and accepts Keys.onShortcutOverride.
FocusScope {
    id: root

    property real dim: 0.55
    // The items Tab visits, in order; the first one takes the keyboard when the layer comes up.
    property list<Item> tabItems
    // What Up, Down, Page Up, Page Down, Home and End scroll, if anything.
    property Flickable scrolls: null
    default property alias content: holder.data

    signal escapePressed
    signal dimClicked

    function focusFirst() {
        if (root.tabItems.length > 0)
            root.tabItems[0].forceActiveFocus(Qt.OtherFocusReason);
    }

    function moveFocus(step) {
        const count = root.tabItems.length;
        if (count === 0)
            return;
        let at = -1;
        for (let i = 0; i < count; ++i) {
            if (root.tabItems[i].activeFocus)
                at = i;
        }
        for (let n = 1; n <= count; ++n) {
            const next = root.tabItems[((at + step * n) % count + count) % count];
            if (next.visible && next.enabled) {
                next.forceActiveFocus(step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                return;
            }
        }
    }

    function scroll(key) {
        const area = root.scrolls;
        if (!area)
            return;
        const line = 40;
        const page = area.height - line;
        const y = key === Qt.Key_Up ? area.contentY - line
                : key === Qt.Key_Down ? area.contentY + line
                : key === Qt.Key_PageUp ? area.contentY - page
                : key === Qt.Key_PageDown ? area.contentY + page
                : key === Qt.Key_Home ? 0 : area.contentHeight;
        area.contentY = Math.max(0, Math.min(y, area.contentHeight - area.height));
    }

    anchors.fill: parent

    Keys.onShortcutOverride: event => event.accepted = true
    Keys.onPressed: event => {
        if (event.key === Qt.Key_Tab)
            root.moveFocus(1);
        else if (event.key === Qt.Key_Backtab)
            root.moveFocus(-1);
        else if (event.key === Qt.Key_Escape)
            root.escapePressed();
        else if ([Qt.Key_Up, Qt.Key_Down, Qt.Key_PageUp, Qt.Key_PageDown, Qt.Key_Home,
                  Qt.Key_End].includes(event.key))
            root.scroll(event.key);
        event.accepted = true;
    }
    Keys.onReleased: event => event.accepted = true

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, root.dim)
    }

    MouseArea {
        objectName: "overlayDim"
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onClicked: root.dimClicked()
        onWheel: wheel => wheel.accepted = true
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
