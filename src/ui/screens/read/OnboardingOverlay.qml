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
    tabItems: [editor, skip, proceed]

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
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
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
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                color: OrluneTheme.text
                font.pixelSize: OrluneTokens.typeBrand
                wrapMode: Text.Wrap
            }

            OrluneRoundedRect {
                objectName: "onboardingEditor"
                width: card.width
                height: 80
                radius: OrluneTokens.radiusButton
                fill: OrluneTheme.surface
                backdrop: OrluneTheme.surfaceRaised

                TextEdit {
                    id: editor
                    objectName: "onboardingAnswer"
                    textFormat: TextEdit.PlainText
                    anchors.fill: parent
                    anchors.margins: OrluneTokens.spaceS
                    color: OrluneTheme.text
                    selectionColor: OrluneTheme.accentDim
                    selectedTextColor: OrluneTheme.text
                    font.pixelSize: OrluneTokens.typeBody
                    wrapMode: TextEdit.Wrap
                    readOnly: root.onboarding.submitting
                    text: root.onboarding.answer
                    onTextChanged: {
                        if (editor.text !== root.onboarding.answer)
                            root.onboarding.answer = editor.text;
                    }
                    Accessible.name: qsTr("Your answer")
                    // Tab leaves the editor for the buttons rather than typing a tab; no
                    // shortcut acts on what lies beneath.
                    Keys.onShortcutOverride: event => event.accepted = true
                    Keys.onTabPressed: event => {
                        root.moveFocus(1);
                        event.accepted = true;
                    }
                    Keys.onBacktabPressed: event => {
                        root.moveFocus(-1);
                        event.accepted = true;
                    }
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
                    // Tab would otherwise leave the layer for the next item of the window, and a
                    // shortcut would act on what lies beneath.
                    Keys.onShortcutOverride: event => event.accepted = true
                    Keys.onTabPressed: event => {
                        root.moveFocus(1);
                        event.accepted = true;
                    }
                    Keys.onBacktabPressed: event => {
                        root.moveFocus(-1);
                        event.accepted = true;
                    }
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
                    // Tab would otherwise leave the layer for the next item of the window, and a
                    // shortcut would act on what lies beneath.
                    Keys.onShortcutOverride: event => event.accepted = true
                    Keys.onTabPressed: event => {
                        root.moveFocus(1);
                        event.accepted = true;
                    }
                    Keys.onBacktabPressed: event => {
                        root.moveFocus(-1);
                        event.accepted = true;
                    }
                }
            }
        }
    }
}
