import QtQuick
import Orlune.Kit

// A multi-line plain-text editor on a rounded box. Text taller than the box scrolls, and the
// caret stays in view while the user types or moves it. Tab and Shift+Tab leave it rather than
// type a tab. Bind `text` to the view-model and write changes back from `onTextChanged`.
Item {
    id: root

    property alias text: edit.text
    property alias readOnly: edit.readOnly
    property alias font: edit.font
    property alias cursorPosition: edit.cursorPosition
    readonly property alias length: edit.length
    readonly property alias editing: edit.activeFocus
    // The text's height with the padding: for a box that grows with its text.
    readonly property alias contentHeight: edit.implicitHeight
    property string accessibleName
    property real padding: OrluneTokens.spaceS
    property real radius: OrluneTokens.radiusButton
    property color fill: OrluneTheme.surface
    property var stroke: undefined
    // What the box sits on: the raised surface of a card unless the screen says otherwise.
    property color backdrop: OrluneTheme.surfaceRaised

    function takeFocus() {
        edit.forceActiveFocus(Qt.OtherFocusReason);
    }

    OrluneRoundedRect {
        anchors.fill: parent
        radius: root.radius
        fill: root.fill
        stroke: root.stroke
        backdrop: root.backdrop

        Flickable {
            id: scroller
            objectName: root.objectName + "Scroller"
            anchors.fill: parent
            contentWidth: width
            contentHeight: edit.height
            boundsBehavior: Flickable.StopAtBounds

            function follow(cursor: rect) {
                const top = cursor.y - edit.topPadding;
                const bottom = cursor.y + cursor.height + edit.bottomPadding;
                if (top < contentY)
                    contentY = Math.max(0, top);
                else if (bottom > contentY + height)
                    contentY = bottom - height;
            }

            // The editor covers the whole box, its padding included, so a click anywhere in the
            // box puts the keyboard there.
            TextEdit {
                id: edit
                objectName: root.objectName + "Input"
                textFormat: TextEdit.PlainText
                width: scroller.width
                height: Math.max(implicitHeight, scroller.height)
                padding: root.padding
                onCursorRectangleChanged: scroller.follow(cursorRectangle)
                wrapMode: TextEdit.Wrap
                color: OrluneTheme.text
                selectionColor: OrluneTheme.accentDim
                selectedTextColor: OrluneTheme.text
                font.pixelSize: OrluneTokens.typeBody
                activeFocusOnTab: true
                Accessible.role: Accessible.EditableText
                Accessible.name: root.accessibleName
                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(
                                           Qt.BacktabFocusReason)
            }
        }
    }
}
