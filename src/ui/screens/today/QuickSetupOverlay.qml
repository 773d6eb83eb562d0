import QtQuick
import Orlune.Main
import Orlune.Today

// The quick-setup questions, one at a time, over the dimmed screen. Only its buttons leave it:
// the dimmed area takes every click and scroll and does nothing with them, and the keyboard stays
// on the card, starting in the editor, with Tab and Shift+Tab going round the editor and buttons.
FocusScope {
    id: root

    required property NativeTodayView model

    // A hidden card would keep the keyboard, and Tab would go nowhere: the day takes it back.
    onVisibleChanged: {
        if (root.visible)
            editor.forceActiveFocus(Qt.OtherFocusReason);
        else if (root.activeFocus)
            root.parent.forceActiveFocus(Qt.OtherFocusReason);
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.7
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: wheel => wheel.accepted = true
    }

    OrluneRoundedRect {
        id: card
        objectName: "quickSetupCard"
        anchors.centerIn: parent
        width: Math.min(360, root.width - 2 * OrluneTokens.spaceXl)
        height: column.implicitHeight + 2 * OrluneTokens.spaceXl
        radius: OrluneTokens.radiusPanel
        fill: OrluneTheme.surfaceRaised
        clipContent: false

        Column {
            id: column
            x: OrluneTokens.spaceXl
            y: OrluneTokens.spaceXl
            width: card.width - 2 * OrluneTokens.spaceXl
            spacing: OrluneTokens.spaceM

            OrluneCaption {
                text: "quick setup"
                font.weight: Font.Normal
            }

            OrluneText {
                objectName: "quickSetupQuestion"
                width: parent.width
                wrapMode: Text.Wrap
                text: root.model.question
                color: OrluneTheme.text
                font.pixelSize: OrluneTokens.typeBrand
            }

            OrluneRoundedRect {
                objectName: "quickSetupEditorBox"
                width: parent.width
                height: 80
                radius: OrluneTokens.radiusButton
                fill: OrluneTheme.surface
                backdrop: OrluneTheme.surfaceRaised

                Flickable {
                    id: scroller
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: editor.height
                    boundsBehavior: Flickable.StopAtBounds

                    function follow(cursor) {
                        if (cursor.y < contentY)
                            contentY = Math.max(0, cursor.y - editor.topPadding);
                        else if (cursor.y + cursor.height + editor.bottomPadding > contentY + height)
                            contentY = cursor.y + cursor.height + editor.bottomPadding - height;
                    }

                    // The editor covers the whole box, its padding included, so a click anywhere
                    // in the box puts the keyboard there.
                    TextEdit {
                        id: editor
                        objectName: "quickSetupAnswer"
                        textFormat: TextEdit.PlainText
                        width: scroller.width
                        height: Math.max(implicitHeight, scroller.height)
                        padding: OrluneTokens.spaceS
                        readOnly: root.model.submittingOnboarding
                        text: root.model.onboardingAnswer
                        onTextChanged: {
                            if (text !== root.model.onboardingAnswer)
                                root.model.onboardingAnswer = text;
                        }
                        onCursorRectangleChanged: scroller.follow(cursorRectangle)
                        wrapMode: TextEdit.Wrap
                        color: OrluneTheme.text
                        selectionColor: OrluneTheme.accentDim
                        selectedTextColor: OrluneTheme.text
                        font.pixelSize: OrluneTokens.typeBody
                        activeFocusOnTab: true
                        Accessible.role: Accessible.EditableText
                        Accessible.name: "Quick setup answer"
                        Keys.onTabPressed: skip.forceActiveFocus(Qt.TabFocusReason)
                        Keys.onBacktabPressed: next.forceActiveFocus(Qt.BacktabFocusReason)
                    }
                }
            }

            Item {
                width: parent.width
                height: Math.max(skip.implicitHeight, next.implicitHeight)

                OrluneTextButton {
                    id: skip
                    objectName: "quickSetupSkip"
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    // Flush with the editor's edge: the button's padding only shows on hover.
                    anchors.leftMargin: -horizontalPadding
                    text: "skip — learn from what I dismiss"
                    textColor: OrluneTheme.textMuted
                    KeyNavigation.tab: next
                    KeyNavigation.backtab: editor
                    onActivated: root.model.submitOnboarding(true)
                }

                OrluneAccentButton {
                    id: next
                    objectName: "quickSetupContinue"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    solid: true
                    busy: root.model.submittingOnboarding
                    horizontalPadding: OrluneTokens.spaceMl
                    verticalPadding: OrluneTokens.spaceS
                    text: "continue"
                    KeyNavigation.tab: editor
                    KeyNavigation.backtab: skip
                    onActivated: root.model.submitOnboarding(false)
                }
            }
        }
    }
}
