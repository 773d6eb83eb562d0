import QtQuick
import Orlune.Kit
import Orlune.Main

// The floating card for quick notes, at the bottom of the main area: a title with a close button,
// the text, and the status line beside the send button.
Item {
    id: root

    required property OrluneAppViewModel app

    // Puts the keyboard in the editor. The card does so itself whenever it opens.
    function takeFocus() {
        editor.forceActiveFocus(Qt.OtherFocusReason);
    }

    // A draft kept from before goes on where it ended.
    Component.onCompleted: {
        editor.cursorPosition = editor.length;
        takeFocus();
    }

    OrluneShadow {
        readonly property real room: 40
        x: card.x - room
        y: card.y - room
        width: card.width + 2 * room
        height: card.height + 2 * room
        margin: room
        cornerRadius: 16
        blurRadius: 20
        offsetY: 10
        color: Qt.rgba(0, 0, 0, 0.4)
    }

    OrluneRoundedRect {
        id: card
        objectName: "captureCard"
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
            margins: 16
        }
        height: column.implicitHeight + 32
        radius: 16
        fill: OrluneTheme.surfaceRaised
        stroke: OrluneTheme.border

        // The card takes the pointer, so the screen underneath does not react through it.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
        }

        Column {
            id: column
            x: 16
            y: 16
            width: card.width - 32
            spacing: 12

            Item {
                width: parent.width
                height: Math.max(title.implicitHeight, close.height)

                OrluneText {
                    id: title
                    objectName: "captureTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "capture"
                    color: OrluneTheme.textFaint
                    font.family: OrluneTheme.monospaceFamily
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    font.capitalization: Font.AllUppercase
                }

                OrluneButton {
                    id: close
                    objectName: "captureClose"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: 20
                    height: 20
                    accessibleName: "Close capture"
                    onActivated: root.app.closeCapture()

                    OrluneIcon {
                        anchors.centerIn: parent
                        glyph: OrluneTheme.iconClose
                        color: OrluneTheme.textMuted
                        pixelSize: 12
                    }
                }
            }

            OrluneRoundedRect {
                objectName: "captureEditorBox"
                width: parent.width
                height: Math.min(120, Math.max(60, editor.implicitHeight))
                radius: 10
                fill: OrluneTheme.surface
                stroke: OrluneTheme.border

                Flickable {
                    id: scroller
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: editor.height
                    boundsBehavior: Flickable.StopAtBounds

                    function follow(cursor) {
                        const top = cursor.y - editor.topPadding;
                        const bottom = cursor.y + cursor.height + editor.bottomPadding;
                        if (top < contentY)
                            contentY = Math.max(0, top);
                        else if (bottom > contentY + height)
                            contentY = bottom - height;
                    }

                    // The editor covers the whole box, its padding included, so a click anywhere
                    // in the box puts the keyboard there.
                    TextEdit {
                        id: editor
                        objectName: "captureEditor"
                        textFormat: TextEdit.PlainText
                        width: scroller.width
                        height: Math.max(implicitHeight, scroller.height)
                        padding: 10
                        text: root.app.captureText
                        onTextChanged: root.app.captureText = text
                        onCursorRectangleChanged: scroller.follow(cursorRectangle)
                        wrapMode: TextEdit.Wrap
                        color: OrluneTheme.text
                        selectionColor: OrluneTheme.accentDim
                        selectedTextColor: OrluneTheme.text
                        font.pixelSize: 14
                        activeFocusOnTab: true
                        Accessible.role: Accessible.EditableText
                        Accessible.name: "Capture text"
                        Keys.onTabPressed: event => {
                            nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason);
                        }
                        Keys.onBacktabPressed: event => {
                            nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason);
                        }
                    }
                }
            }

            Item {
                width: parent.width
                height: Math.max(status.visible ? status.implicitHeight : 0, send.height)

                OrluneText {
                    id: status
                    objectName: "captureStatus"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - send.width - 12
                    visible: root.app.captureStatus !== ""
                    text: root.app.captureStatus
                    // A long error must not push the editor off the card.
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: OrluneTheme.textFaint
                    font.family: OrluneTheme.monospaceFamily
                    font.pixelSize: 10
                }

                OrluneButton {
                    id: send
                    objectName: "captureSend"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    width: sendLabel.implicitWidth + 32
                    height: sendLabel.implicitHeight + 16
                    enabled: root.app.canSend
                    // Sending has a look of its own; an empty card just dims the button.
                    opacity: enabled || root.app.captureSending ? 1 : 0.45
                    accessibleName: sendLabel.text
                    onActivated: root.app.submitCapture()

                    OrluneCapsule {
                        anchors.fill: parent
                        fill: root.app.captureSending ? OrluneTheme.textMuted : OrluneTheme.accent

                        OrluneText {
                            id: sendLabel
                            anchors.centerIn: parent
                            text: root.app.sendLabel
                            color: "black"
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
