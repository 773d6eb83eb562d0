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
        editor.takeFocus();
    }

    // A draft kept from before goes on where it ended.
    Component.onCompleted: {
        editor.cursorPosition = editor.length;
        takeFocus();
    }

    // The card takes the pointer, so the screen underneath does not react through it.
    MouseArea {
        anchors.fill: card
        hoverEnabled: true
    }

    OrluneBox {
        id: card
        objectName: "captureCard"
        anchors {
            left: parent.left
            right: parent.right
            bottom: parent.bottom
            margins: OrluneTokens.spaceL
        }
        height: column.implicitHeight + 2 * card.padding
        shadow: true
        // The screen shows around the corners.
        backdrop: "transparent"

        Column {
            id: column
            width: card.width - 2 * card.padding
            spacing: OrluneTokens.spaceM

            Item {
                width: parent.width
                height: Math.max(title.implicitHeight, close.height)

                OrluneCaption {
                    id: title
                    objectName: "captureTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "capture"
                }

                OrluneRoundIconButton {
                    id: close
                    objectName: "captureClose"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    size: OrluneTokens.spaceXl
                    icon: OrluneTheme.iconClose
                    color: OrluneTheme.textMuted
                    fill: "transparent"
                    stroke: "transparent"
                    pixelSize: OrluneTokens.typeFootnote
                    accessibleName: "Close capture"
                    onActivated: root.app.closeCapture()
                }
            }

            OrluneEditor {
                id: editor
                objectName: "captureEditor"
                width: parent.width
                height: Math.min(120, Math.max(60, editor.contentHeight))
                radius: OrluneTokens.radiusControl
                padding: OrluneTokens.spaceSm
                stroke: OrluneTheme.border
                font.pixelSize: OrluneTokens.typeCallout
                accessibleName: "Capture text"
                text: root.app.captureText
                onTextChanged: root.app.captureText = editor.text
            }

            Item {
                width: parent.width
                height: Math.max(status.visible ? status.implicitHeight : 0, send.height)

                OrluneText {
                    id: status
                    objectName: "captureStatus"
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - send.width - OrluneTokens.spaceM
                    visible: root.app.captureStatus !== ""
                    text: root.app.captureStatus
                    // A long error must not push the editor off the card.
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    color: OrluneTheme.textFaint
                    font.family: OrluneTheme.monospaceFamily
                    font.pixelSize: OrluneTokens.typeCaption
                }

                OrluneAccentButton {
                    id: send
                    objectName: "captureSend"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    solid: true
                    horizontalPadding: OrluneTokens.spaceL
                    verticalPadding: OrluneTokens.spaceS
                    enabled: root.app.canSend
                    busy: root.app.captureSending
                    // Sending has a look of its own; an empty card just dims the button.
                    fill: root.app.captureSending ? OrluneTheme.textMuted : OrluneTheme.accent
                    disabledOpacity: root.app.captureSending ? 1 : OrluneTokens.dimmedOpacity
                    text: root.app.sendLabel
                    onActivated: root.app.submitCapture()
                }
            }
        }
    }
}
