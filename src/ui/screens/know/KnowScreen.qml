pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Know

// The Know tab: what the service has learned about the user, in sections the user corrects
// (the intent, fade labels, beliefs), over a status line that flashes each correction's outcome.
Rectangle {
    id: root

    required property NativeKnowView model

    color: OrluneTheme.void_

    Item {
        id: main
        anchors.top: parent.top
        anchors.bottom: status.visible ? status.top : parent.bottom
        width: parent.width

        OrluneSpinner {
            objectName: "knowSpinner"
            anchors.centerIn: parent
            visible: root.model.content === NativeKnowView.Loading
        }

        OrluneText {
            objectName: "knowFailure"
            anchors.centerIn: parent
            width: parent.width
            padding: OrluneTokens.spaceL
            visible: root.model.content === NativeKnowView.Failure
            text: root.model.failureText
            color: OrluneTheme.textMuted
            font.pixelSize: OrluneTokens.typeCallout
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        Flickable {
            id: scroll
            objectName: "knowSections"
            anchors.fill: parent
            visible: root.model.content === NativeKnowView.Sections
            clip: true
            contentWidth: width
            contentHeight: sections.height
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: sections
                x: OrluneTokens.spaceL
                width: scroll.width - 2 * OrluneTokens.spaceL
                spacing: 18
                bottomPadding: OrluneTokens.spaceXxl

                Column {
                    width: parent.width
                    spacing: OrluneTokens.spaceXs

                    OrluneHeading {
                        topPadding: OrluneTokens.spaceM
                        level: 4
                        text: qsTr("what I know")
                        font.family: OrluneTheme.monospaceFamily
                        font.weight: Font.Normal
                    }

                    OrluneText {
                        width: parent.width
                        text: qsTr("here's what I've picked up. fix anything that feels off.")
                        color: OrluneTheme.textSecondary
                        font.pixelSize: OrluneTokens.typeBody
                        wrapMode: Text.Wrap
                    }
                }

                Column {
                    width: parent.width
                    spacing: OrluneTokens.spaceS

                    KnowSectionHeader {
                        width: parent.width
                        title: qsTr("making room for")
                        subtitle: qsTr("orlune weights today toward this.")
                    }

                    Item {
                        width: parent.width
                        height: Math.max(intentField.implicitHeight, save.implicitHeight)

                        OrluneTextField {
                            id: intentField
                            objectName: "intentField"
                            anchors.left: parent.left
                            anchors.right: save.left
                            anchors.rightMargin: OrluneTokens.spaceS
                            anchors.verticalCenter: parent.verticalCenter
                            enabled: !root.model.savingIntent
                            placeholder: qsTr("family time, shipping orlune, sleeping before midnight…")
                            text: root.model.intentText
                            onTextEdited: root.model.intentText = intentField.text
                            // Return does not save; only the button does.
                        }

                        OrluneAccentButton {
                            id: save
                            objectName: "saveIntent"
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("save")
                            horizontalPadding: OrluneTokens.spaceMl
                            verticalPadding: OrluneTokens.spaceSm
                            font.family: OrluneTheme.monospaceFamily
                            font.pixelSize: OrluneTokens.typeCaption
                            font.weight: Font.Bold
                            font.capitalization: Font.AllUppercase
                            enabled: root.model.canSaveIntent
                            onActivated: root.model.saveIntent()
                        }
                    }
                }

                KnowFadeSection {
                    objectName: "fadeSection"
                    width: parent.width
                    visible: root.model.showsFade
                    model: root.model
                }

                KnowBeliefsSection {
                    objectName: "beliefsSection"
                    width: parent.width
                    visible: root.model.beliefRows.length > 0
                    model: root.model
                }

                KnowSourcesSection {
                    width: parent.width
                    model: root.model
                }

                OrluneCaption {
                    objectName: "correctionsLine"
                    width: parent.width
                    visible: text !== ""
                    topPadding: OrluneTokens.spaceS
                    text: root.model.correctionsLine
                    font.pixelSize: OrluneTokens.typeCaption
                    font.weight: Font.Normal
                    font.capitalization: Font.MixedCase
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    OrluneCaption {
        id: status
        objectName: "knowStatus"
        anchors.bottom: parent.bottom
        width: parent.width
        visible: root.model.statusMessage !== ""
        bottomPadding: OrluneTokens.spaceS
        text: root.model.statusMessage
        font.pixelSize: OrluneTokens.typeTiny
        font.weight: Font.Normal
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
