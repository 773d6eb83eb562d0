pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Read

// The onboarding questions, one at a time, on a card over the deck. Only its buttons leave it:
// the dimmed area and Escape do nothing.
OrluneOverlayLayer {
    id: root

    required property ReadOnboarding onboarding

    visible: root.onboarding.shown
    dim: 0.7
    // The screen decides, since the receipts sheet may be over it.
    takesFocus: false

    OrluneBox {
        id: box
        objectName: "onboardingCard"
        anchors.centerIn: parent
        width: Math.min(380, root.width - 2 * OrluneTokens.spaceXxl)
        height: implicitHeight
        radius: OrluneTokens.radiusPanel
        fill: OrluneTheme.surfaceRaised
        stroke: undefined
        padding: OrluneTokens.spaceXl
        backdrop: Qt.rgba(0, 0, 0, 1)

        // Clicks on the card stay on it.
        MouseArea {
            width: card.width
            height: card.implicitHeight
        }

        Column {
            id: card
            width: box.width - 2 * box.padding
            spacing: OrluneTokens.spaceM

            Column {
                visible: root.onboarding.hasProgress
                width: card.width
                spacing: OrluneTokens.spaceXs

                OrluneText {
                    objectName: "onboardingCounter"
                    text: root.onboarding.counter
                    color: OrluneTheme.textFaint
                    font.pixelSize: OrluneTokens.typeSmall
                }
                OrluneCapsule {
                    width: card.width
                    height: 3
                    fill: OrluneTheme.surface
                    clipContent: false

                    OrluneCapsule {
                        objectName: "onboardingProgress"
                        width: parent.width * root.onboarding.filled
                        height: parent.height
                        fill: OrluneTheme.accent
                        clipContent: false
                    }
                }
            }

            OrluneText {
                objectName: "onboardingQuestion"
                width: card.width
                text: root.onboarding.question
                color: OrluneTheme.text
                font.pixelSize: OrluneTokens.typeBrand
                wrapMode: Text.Wrap
            }

            OrluneEditor {
                id: editor
                objectName: "onboardingAnswer"
                width: card.width
                height: 80
                accessibleName: qsTr("Your answer")
                readOnly: root.onboarding.submitting
                text: root.onboarding.answer
                onTextChanged: {
                    if (editor.text !== root.onboarding.answer)
                        root.onboarding.answer = editor.text;
                }
            }

            Item {
                width: card.width
                height: Math.max(skip.implicitHeight, proceed.implicitHeight)

                OrluneTextButton {
                    id: skip
                    objectName: "onboardingSkip"
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Skip")
                    textColor: OrluneTheme.text
                    onActivated: root.onboarding.submit(true)
                }
                OrluneAccentButton {
                    id: proceed
                    objectName: "onboardingContinue"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Continue")
                    solid: true
                    busy: root.onboarding.submitting
                    horizontalPadding: OrluneTokens.spaceMl
                    verticalPadding: OrluneTokens.spaceS
                    onActivated: root.onboarding.submit(false)
                }
            }
        }
    }
}
