pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Read

// The Read tab: the top bar, the active card (or the spinner, or the empty state), the deck's
// dots and the bar that answers the card, and over them the share menu, the onboarding card and
// the receipts sheet, in that order from the bottom. The left and right arrows move through the
// deck while no text field or overlay has the keyboard.
FocusScope {
    id: root

    required property NativeThreadView model
    readonly property bool typing: compose.editing || readCheck.editing || commitment.editing
    // The buttons that opened the sheet and the share menu, which get the keyboard back.
    property Item proofButton
    property Item shareButton
    // Where the share menu opens: just under the button, in this screen's coordinates.
    property point shareMenuAt
    readonly property bool shareMenuOpen: root.model.share.open
    onShareMenuOpenChanged: {
        if (root.built && !root.shareMenuOpen)
            root.giveBackFocus(root.shareButton);
    }
    readonly property bool onboardingShown: root.model.onboarding.shown
    // Set by the onboarding card while it exists.
    property OnboardingOverlay onboardingLayer: null
    onOnboardingShownChanged: {
        if (root.built && !root.onboardingShown && !sheet.visible)
            keyTarget.forceActiveFocus(Qt.OtherFocusReason);
    }

    // The layers' visibility settles while the screen is built; only a layer that closes later
    // hands the keyboard on.
    property bool built: false
    Component.onCompleted: root.built = true

    function giveBackFocus(button) {
        if (button && button.visible)
            button.forceActiveFocus(Qt.OtherFocusReason);
        else
            keyTarget.forceActiveFocus(Qt.OtherFocusReason);
    }

    Keys.onPressed: event => {
        if (!root.typing && root.model.handleKey(event.key))
            event.accepted = true;
    }

    Rectangle {
        anchors.fill: parent
        color: OrluneTheme.void_
    }

    // Holds the keyboard while no field or button has it; the keys it gets reach the handler
    // above. A click on the background takes the keyboard back from a text field to it (the
    // scope itself would hand it straight back to the field).
    Item {
        id: keyTarget
        focus: true
    }

    // Not when the click opened a layer, which has taken the keyboard by then.
    function takeKeyboardBack() {
        if (!sheet.visible && !root.onboardingShown && !root.shareMenuOpen)
            keyTarget.forceActiveFocus();
    }

    TapHandler {
        onTapped: root.takeKeyboardBack()
    }

    ReadTopBar {
        id: topBar
        objectName: "readTopBar"
        anchors.top: parent.top
        width: parent.width
        height: visible ? implicitHeight : 0
        visible: root.model.count > 0
        model: root.model
    }

    Flickable {
        id: content
        objectName: "content"
        anchors.top: topBar.bottom
        anchors.bottom: dots.top
        width: parent.width
        clip: true
        contentWidth: width
        contentHeight: Math.max(height, shown.height + 2 * OrluneTokens.spaceL)
        boundsBehavior: Flickable.StopAtBounds

        // A control in the card that takes the keyboard (Tab onto "See proof" on a card taller
        // than the area) is scrolled into view.
        function reveal(target) {
            let inside = target;
            while (inside && inside !== content.contentItem)
                inside = inside.parent;
            if (!inside)
                return;
            const r = target.mapToItem(content.contentItem, 0, 0, target.width, target.height);
            const margin = OrluneTokens.spaceL;
            let y = content.contentY;
            if (r.y < y)
                y = r.y - margin;
            else if (r.y + r.height > y + content.height)
                y = r.y + r.height + margin - content.height;
            content.contentY = Math.max(0, Math.min(y, content.contentHeight - content.height));
        }

        Connections {
            target: root.Window.window
            function onActiveFocusItemChanged() {
                content.reveal(root.Window.activeFocusItem);
            }
        }

        // The area keeps the clicks on a card to itself, so the background above never sees
        // them: a click on the card takes the keyboard back here.
        TapHandler {
            onTapped: root.takeKeyboardBack()
        }

        // The card, the empty state or the spinner: centred, or from the top when taller.
        readonly property Item shown: root.model.content === NativeThreadView.Card ? cardSlot
                                    : root.model.content === NativeThreadView.Empty ? empty
                                    : spinnerSlot

        Item {
            id: cardSlot
            visible: root.model.content === NativeThreadView.Card
            x: OrluneTokens.cardMargin
            y: (content.contentHeight - height) / 2
            width: content.width - 2 * OrluneTokens.cardMargin
            height: 0

            Repeater {
                model: root.model.deck

                delegate: Item {
                    id: slot

                    required property int index
                    required property string proofLabel
                    required property bool active
                    required property bool isAnchor
                    required property string body
                    required property string readSharpness
                    required property string leadReceipt
                    required property string readFeedback
                    required property string commitmentText
                    required property int stats
                    required property var facets
                    required property string convergenceSummary
                    required property string convergenceCounts
                    required property int convergenceTone
                    required property string commitmentRecall
                    required property string compassHint
                    required property string advanceHint

                    visible: slot.active
                    width: cardSlot.width
                    height: childrenRect.height

                    // The active card gives the slot its height, so the area can centre or
                    // scroll it.
                    Binding {
                        when: slot.active
                        target: cardSlot
                        property: "height"
                        value: slot.height
                    }

                    // Only the card on show is built; the others stay rows of the deck until
                    // they come up.
                    Repeater {
                        model: slot.active && slot.isAnchor ? 1 : 0

                        delegate: AnchorCard {
                            objectName: "anchorCard"
                            width: slot.width
                            height: implicitHeight
                            body: slot.body
                            stats: slot.stats
                            facets: slot.facets
                            convergenceSummary: slot.convergenceSummary
                            convergenceCounts: slot.convergenceCounts
                            convergenceTone: slot.convergenceTone
                            commitmentRecall: slot.commitmentRecall
                            compassHint: slot.compassHint
                            advanceHint: slot.advanceHint
                            draftLabel: root.model.draftLabel
                            drafting: root.model.draftingCompass
                            screen: root.model
                            onDraftRequested: root.model.draftCompass()
                        }
                    }

                    Repeater {
                        model: slot.active && !slot.isAnchor ? 1 : 0

                        delegate: WeaveCard {
                            id: weave
                            objectName: "weaveCard"
                            width: slot.width
                            height: implicitHeight
                            readSharpness: slot.readSharpness
                            body: slot.body
                            leadReceipt: slot.leadReceipt
                            readFeedback: slot.readFeedback
                            commitmentText: slot.commitmentText
                            proofLabel: slot.proofLabel
                            onProofRequested: {
                                root.proofButton = weave.proofButton;
                                root.model.openSheet(slot.index);
                            }
                            onShareRequested: {
                                root.shareButton = weave.shareButton;
                                root.shareMenuAt = weave.shareButton.mapToItem(
                                    root, 0, weave.shareButton.height + OrluneTokens.spaceXxs);
                                root.model.openShareMenu(slot.index);
                            }
                        }
                    }
                }
            }
        }

        ReadEmptyState {
            id: empty
            objectName: "emptyState"
            visible: root.model.content === NativeThreadView.Empty
            y: (content.contentHeight - height) / 2
            width: content.width
            model: root.model
        }

        Item {
            id: spinnerSlot
            visible: root.model.content === NativeThreadView.Loading
            width: content.width
            height: spinner.implicitHeight
            y: (content.contentHeight - height) / 2

            OrluneSpinner {
                id: spinner
                objectName: "spinner"
                anchors.horizontalCenter: parent.horizontalCenter
                visible: spinnerSlot.visible
            }
        }
    }

    DeckDots {
        id: dots
        anchors.bottom: bottomBar.top
        width: parent.width
        visible: root.model.multipleCards
        height: visible ? implicitHeight : 0
        deck: root.model.deck
    }

    Item {
        id: bottomBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: compose.visible ? compose.implicitHeight
              : readCheck.visible ? readCheck.implicitHeight
              : commitment.visible ? commitment.implicitHeight : 0

        ComposeBar {
            id: compose
            objectName: "composeBar"
            width: parent.width
            visible: root.model.bottomBar === NativeThreadView.Compose
            model: root.model
        }
        ReadCheckDock {
            id: readCheck
            objectName: "readCheckDock"
            width: parent.width
            visible: root.model.bottomBar === NativeThreadView.ReadCheck
            model: root.model
        }
        CommitmentDock {
            id: commitment
            objectName: "commitmentDock"
            width: parent.width
            visible: root.model.bottomBar === NativeThreadView.Commitment
            model: root.model
        }
    }

    // The share menu is built only while it is open.
    Repeater {
        model: root.shareMenuOpen ? 1 : 0

        delegate: ShareMenuView {
            z: 1
            menu: root.model.share
            at: root.shareMenuAt
        }
    }

    // The onboarding card is built only while it is up; it takes the keyboard when it comes up
    // after the screen is built, unless the receipts sheet is over it.
    Repeater {
        model: root.onboardingShown ? 1 : 0

        delegate: OnboardingOverlay {
            id: layer
            objectName: "onboardingOverlay"
            z: 2
            onboarding: root.model.onboarding
            Component.onCompleted: {
                root.onboardingLayer = layer;
                if (root.built && !sheet.visible)
                    layer.focusFirst();
            }
            Component.onDestruction: {
                if (root.onboardingLayer === layer)
                    root.onboardingLayer = null;
            }
        }
    }

    ReceiptsSheetView {
        id: sheet
        objectName: "receiptsSheetLayer"
        z: 3
        sheet: root.model.sheet
        onVisibleChanged: {
            if (!root.built || sheet.visible)
                return;
            if (root.onboardingLayer)
                root.onboardingLayer.focusFirst();
            else
                root.giveBackFocus(root.proofButton);
        }
    }
}
