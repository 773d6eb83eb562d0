pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit

// A layer over a whole screen or window that owns the keyboard and the pointer while it is up.
// The dimmed area takes every click and scroll (a click on it emits `dimClicked`), no shortcut
// fires and no key reaches what lies beneath (OrluneKeyOwner). Tab and Shift+Tab go round
// `tabItems`, or, when none are given, round the focusable items of the content in their order.
// Escape emits `escapePressed`. Up, Down, Page Up, Page Down, Home and End that the focused item
// leaves alone scroll `flickable`. The content takes the keyboard when the layer shows, unless the
// host hands it over itself or the keyboard is on something painted over the layer.
FocusScope {
    id: root

    property real dim: 0.55
    // The items Tab visits, in order; the first one takes the keyboard when the layer comes up.
    property list<Item> tabItems
    // What the scrolling keys move.
    property Flickable flickable: null
    // False when the host puts the keyboard on the layer itself (focusFirst()).
    property bool takesFocus: true
    default property alias content: holder.data

    signal escapePressed
    signal dimClicked

    // What Tab visits: the given items, or the content's focusable items in the window's order.
    function stops() {
        if (root.tabItems.length > 0)
            return Array.from(root.tabItems).filter(item => item.visible && item.enabled);
        // The chain runs round the whole window; one lap finds every stop.
        const found = [];
        let item = holder;
        for (let step = 0; step < 500; ++step) {
            item = item.nextItemInFocusChain(true);
            if (!item || found.indexOf(item) >= 0)
                break;
            if (root.contains_(item))
                found.push(item);
        }
        return found;
    }

    function contains_(item: Item): bool {
        for (let up = item; up; up = up.parent) {
            if (up === holder)
                return true;
        }
        return false;
    }

    function focusFirst() {
        const all = root.stops();
        if (all.length > 0)
            all[0].forceActiveFocus(Qt.OtherFocusReason);
        else
            root.forceActiveFocus(Qt.OtherFocusReason);
    }

    function moveFocus(step: int) {
        const all = root.stops();
        const count = all.length;
        if (count === 0)
            return;
        let at = -1;
        for (let i = 0; i < count; ++i) {
            if (all[i].activeFocus)
                at = i;
        }
        if (at < 0 && step < 0)
            at = 0;
        all[((at + step) % count + count) % count].forceActiveFocus(
            step > 0 ? Qt.TabFocusReason : Qt.BacktabFocusReason);
    }

    // Untyped: Qt 6.4's qmlcachegen crashes compiling it with types.
    function scroll(key) {
        const area = root.flickable;
        if (!area)
            return false;
        const bottom = Math.max(0, area.contentHeight - area.height);
        const line = OrluneTokens.spaceXxxl;
        const page = Math.max(line, area.height - line);
        let to = area.contentY;
        if (key === Qt.Key_Up)
            to -= line;
        else if (key === Qt.Key_Down)
            to += line;
        else if (key === Qt.Key_PageUp)
            to -= page;
        else if (key === Qt.Key_PageDown)
            to += page;
        else if (key === Qt.Key_Home)
            to = 0;
        else if (key === Qt.Key_End)
            to = bottom;
        else
            return false;
        area.contentY = Math.max(0, Math.min(bottom, to));
        return true;
    }

    anchors.fill: parent
    // Not from a control painted over the layer, such as a card the user is typing in.
    onVisibleChanged: {
        if (root.visible && root.takesFocus && keys.coversFocus())
            root.focusFirst();
    }
    Component.onCompleted: {
        if (root.visible && root.takesFocus && keys.coversFocus())
            root.focusFirst();
    }

    OrluneKeyOwner {
        id: keys
        item: root
        active: root.visible
        onTabPressed: forward => root.moveFocus(forward ? 1 : -1)
        onStrayKey: root.focusFirst()
    }

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape)
            root.escapePressed();
        else
            root.scroll(event.key);
        event.accepted = true;
    }
    Keys.onReleased: event => event.accepted = true

    Rectangle {
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, root.dim)
    }

    MouseArea {
        objectName: root.objectName + "Dim"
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
