pragma ComponentBehavior: Bound

import QtQuick
import Orlune.Kit
import Orlune.Connect

// The Connect sheet: a dim layer over the whole host with the checklist card centred on it. It
// makes its own view-model, which reads every fact as the sheet appears, and keeps the keyboard
// while it is up: Tab moves among its buttons only (each button hands Tab to the sheet, since the
// window would otherwise move focus before the sheet saw the key), Escape closes it.
FocusScope {
    id: root
    objectName: "connectSheet"

    signal closeRequested
    signal openSettingsRequested
    signal loadThreadRequested

    readonly property real margin: 16
    readonly property real padding: 20
    readonly property real spacing: 14

    focus: true
    Component.onCompleted: root.forceActiveFocus()

    ConnectSheetView {
        id: view
        onCloseRequested: root.closeRequested()
        onOpenSettingsRequested: root.openSettingsRequested()
        onLoadThreadRequested: root.loadThreadRequested()
    }

    function actionOf(name: string, all: var): var {
        return all.find(action => action.name === name) ?? null;
    }

    // The next focusable control inside the card, wrapping around.
    function moveFocus(forward: bool) {
        let next = root.Window.activeFocusItem ?? root;
        for (let step = 0; step < 500 && next; ++step) {
            next = next.nextItemInFocusChain(forward);
            for (let up = next; up; up = up.parent) {
                if (up === card) {
                    next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason);
                    return;
                }
            }
        }
    }

    Keys.onTabPressed: root.moveFocus(true)
    Keys.onBacktabPressed: root.moveFocus(false)
    Keys.onEscapePressed: view.activate("close")

    Rectangle {
        objectName: "connectDim"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.55)

        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            onClicked: view.activate("close")
        }
    }

    OrluneRoundedRect {
        id: card
        objectName: "connectCard"

        // What the card needs besides the message lines, which scroll in what is left.
        readonly property real fixedHeight: 2 * root.padding + header.height + intro.height
                                            + rows.height + actions.height
                                            + (messageArea.visible ? 4 : 3) * root.spacing
        readonly property real maxHeight: root.height - 2 * root.margin

        anchors.centerIn: parent
        width: Math.min(400, root.width - 2 * root.margin)
        height: Math.min(card.fixedHeight + (messageArea.visible ? messages.height : 0),
                         Math.max(card.fixedHeight, card.maxHeight))
        radius: 16
        fill: OrluneTheme.surfaceRaised
        clipContent: false

        // Clicks on the card stay on it.
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
        }

        Column {
            x: root.padding
            y: root.padding
            width: card.width - 2 * root.padding
            spacing: root.spacing

            Item {
                id: header
                width: parent.width
                height: Math.max(headerTitle.implicitHeight, done.implicitHeight)

                OrluneText {
                    id: headerTitle
                    objectName: "connectTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Connect"
                    color: OrluneTheme.text
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                }

                OrluneTextButton {
                    id: done
                    objectName: "connectDone"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Done"
                    onActivated: view.activate("close")
                    Keys.onTabPressed: root.moveFocus(true)
                    Keys.onBacktabPressed: root.moveFocus(false)
                }
            }

            OrluneText {
                id: intro
                objectName: "connectIntro"
                width: parent.width
                wrapMode: Text.Wrap
                text: view.introduction
                color: OrluneTheme.textFaint
                font.pixelSize: 11
            }

            Column {
                id: rows
                width: parent.width
                spacing: 8

                Repeater {
                    model: view.rows

                    ConnectStatusRow {
                        required property var modelData
                        objectName: "connectRow_" + modelData.name
                        width: rows.width
                        title: modelData.title
                        detail: modelData.detail
                        circle: modelData.circle
                    }
                }
            }

            Flickable {
                id: messageArea
                objectName: "connectMessages"
                visible: view.messages.length > 0
                width: parent.width
                height: Math.max(0, Math.min(messages.height, card.maxHeight - card.fixedHeight))
                contentHeight: messages.height
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                Column {
                    id: messages
                    width: messageArea.width
                    spacing: 6

                    Repeater {
                        model: view.messages

                        OrluneText {
                            required property var modelData
                            objectName: "connectMessage_" + modelData.name
                            width: messages.width
                            wrapMode: Text.Wrap
                            text: modelData.text
                            color: modelData.color
                            font.pixelSize: modelData.pixelSize
                            font.weight: modelData.weight
                        }
                    }
                }
            }

            Column {
                id: actions
                width: parent.width
                spacing: 8

                // A fixed set of buttons, so a change of state never takes the keyboard from
                // the one that has it.
                Repeater {
                    model: ["refreshToday", "openConnectors", "installHandler",
                        "installBackgroundSync", "grantAccess", "openSettings"]

                    ConnectActionButton {
                        required property string modelData
                        objectName: "connectAction_" + modelData
                        width: actions.width
                        action: root.actionOf(modelData, view.actions)
                        onActivated: view.activate(modelData)
                        onTabbed: forward => root.moveFocus(forward)
                    }
                }
            }
        }
    }
}
