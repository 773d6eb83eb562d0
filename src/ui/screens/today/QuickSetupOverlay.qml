import QtQuick
import Orlune.Kit
import Orlune.Today

// The quick-setup questions, one at a time, over the dimmed screen. Only its buttons leave it:
// the dimmed area takes every click and scroll and does nothing with them, and the keyboard stays
// on the card.
OrluneOverlayLayer {
    id: root

    required property NativeTodayView model

    dim: 0.7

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

            OrluneEditor {
                id: editor
                objectName: "quickSetupAnswer"
                width: parent.width
                height: 80
                accessibleName: "Quick setup answer"
                readOnly: root.model.submittingOnboarding
                text: root.model.onboardingAnswer
                onTextChanged: {
                    if (editor.text !== root.model.onboardingAnswer)
                        root.model.onboardingAnswer = editor.text;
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
                    onActivated: root.model.submitOnboarding(false)
                }
            }
        }
    }
}
