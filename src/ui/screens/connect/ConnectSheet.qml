pragma ComponentBehavior: Bound

import QtQuick
import Orlune.Kit
import Orlune.Connect

// The Connect sheet: a dim layer over the whole host with the checklist card centred on it. It
// makes its own view-model, which reads every fact as the sheet appears, and keeps the keyboard
// while it is up: Tab moves among its buttons only, Escape or a click beside the card closes it.
OrluneOverlayLayer {
    id: root
    objectName: "connectSheet"

    signal closeRequested
    signal openSettingsRequested
    signal loadThreadRequested

    readonly property real margin: OrluneTokens.spaceL
    readonly property real padding: OrluneTokens.spaceXl
    readonly property real spacing: OrluneTokens.spaceMl

    flickable: messageArea
    // The sheet itself holds the keyboard until Tab moves it onto a control, so no control shows
    // a focus ring the user did not ask for.
    takesFocus: false
    Component.onCompleted: root.forceActiveFocus()
    onEscapePressed: view.activate("close")
    onDimClicked: view.activate("close")

    ConnectSheetView {
        id: view
        onCloseRequested: root.closeRequested()
        onOpenSettingsRequested: root.openSettingsRequested()
        onLoadThreadRequested: root.loadThreadRequested()
    }

    function actionOf(name: string, all: var): var {
        return all.find(action => action.name === name) ?? null;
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
        radius: OrluneTokens.radiusPanel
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

                OrluneHeading {
                    id: headerTitle
                    objectName: "connectTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    level: 3
                    text: "Connect"
                    font.pixelSize: OrluneTokens.typeSubhead
                }

                OrluneTextButton {
                    id: done
                    objectName: "connectDone"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Done"
                    onActivated: view.activate("close")
                }
            }

            OrluneText {
                id: intro
                objectName: "connectIntro"
                width: parent.width
                wrapMode: Text.Wrap
                text: view.introduction
                color: OrluneTheme.textFaint
                font.pixelSize: OrluneTokens.typeSmall
            }

            Column {
                id: rows
                width: parent.width
                spacing: OrluneTokens.spaceS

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
                    spacing: OrluneTokens.spaceXs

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
                spacing: OrluneTokens.spaceS

                // A fixed set of buttons, so a change of state never takes the keyboard from
                // the one that has it.
                Repeater {
                    model: ["refreshToday", "openConnectors", "installHandler",
                        "installBackgroundSync", "grantAccess", "openSettings"]

                    OrluneSecondaryButton {
                        id: action
                        required property string modelData
                        // The view-model's button (name, title, primary, enabled); none hides it.
                        readonly property var spec: root.actionOf(modelData, view.actions)
                        objectName: "connectAction_" + modelData
                        width: actions.width
                        visible: action.spec !== null
                        enabled: action.spec?.enabled ?? false
                        primary: action.spec?.primary ?? false
                        text: action.spec?.title ?? ""
                        horizontalPadding: OrluneTokens.spaceM
                        verticalPadding: OrluneTokens.spaceSm
                        onActivated: view.activate(modelData)
                    }
                }
            }
        }
    }
}
