pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Today

// The Today tab: the spinner, the error or the day (hero, the hard one, quick wins, the counts,
// the morning switch, the done block) in a scroll area, the status line under it, and the
// quick-setup overlay above everything.
Item {
    id: root

    required property NativeTodayView model

    // The hour may have moved on while the window was in the background.
    readonly property bool windowActive: Window.active
    onWindowActiveChanged: {
        if (root.windowActive)
            root.model.windowActivated();
    }

    Rectangle {
        anchors.fill: parent
        color: OrluneTheme.void_
    }

    Item {
        id: mainArea
        anchors.top: parent.top
        anchors.bottom: status.visible ? status.top : parent.bottom
        width: parent.width

        OrluneSpinner {
            objectName: "spinner"
            anchors.centerIn: parent
            visible: root.model.content === NativeTodayView.Loading
        }

        OrluneText {
            objectName: "errorText"
            anchors.centerIn: parent
            width: parent.width - 2 * OrluneTokens.spaceXl
            visible: root.model.content === NativeTodayView.Error
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.model.errorText
            color: OrluneTheme.textMuted
            font.pixelSize: OrluneTokens.typeCallout
        }

        Flickable {
            id: scroller
            objectName: "dayScroller"
            anchors.fill: parent
            visible: root.model.content === NativeTodayView.Day
            clip: true
            contentWidth: width
            contentHeight: day.implicitHeight + OrluneTokens.spaceXxl
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: day
                x: OrluneTokens.spaceL
                width: scroller.width - 2 * OrluneTokens.spaceL
                topPadding: OrluneTokens.spaceL
                spacing: OrluneTokens.spaceL

                Column {
                    objectName: "hero"
                    width: parent.width
                    spacing: OrluneTokens.spaceS

                    OrluneCaption {
                        text: "today"
                    }
                    OrluneHeading {
                        objectName: "headline"
                        width: parent.width
                        level: 1
                        text: root.model.headline
                        font.pixelSize: 28
                        font.weight: Font.DemiBold
                    }
                    OrluneCaption {
                        objectName: "summary"
                        width: parent.width
                        wrapMode: Text.Wrap
                        visible: text !== ""
                        text: root.model.summary
                        color: OrluneTheme.accent
                        opacity: 0.82
                        font.weight: Font.Normal
                    }
                    OrluneText {
                        objectName: "declared"
                        width: parent.width
                        wrapMode: Text.Wrap
                        visible: text !== ""
                        text: root.model.declaredLine
                        color: OrluneTheme.textSecondary
                        font.pixelSize: OrluneTokens.typeCallout
                    }
                }

                FrogCard {
                    id: frogCard
                    objectName: "frogCard"
                    width: parent.width
                    visible: root.model.hasFrog
                    item: root.model.frog
                    expanded: root.model.hasFrog && root.model.hasExpandedItem
                              && root.model.expandedItemId === frogCard.item.id
                    onToggled: root.model.toggleItem(-1)
                    onDone: root.model.submitItem(-1, NativeTodayView.Done)
                    onMenuRequested: anchor => menu.openAt(anchor, -1)
                }

                Column {
                    objectName: "quickWins"
                    width: parent.width
                    spacing: OrluneTokens.spaceXxs
                    visible: root.model.supports.length > 0

                    OrluneCaption {
                        topPadding: OrluneTokens.spaceS
                        bottomPadding: OrluneTokens.spaceXxs
                        text: "quick wins"
                        font.weight: Font.Normal
                    }

                    Repeater {
                        model: root.model.supports

                        SupportRow {
                            required property var modelData
                            required property int index

                            objectName: "supportRow_" + modelData.id
                            width: parent.width
                            item: modelData
                            expanded: root.model.hasExpandedItem
                                      && root.model.expandedItemId === modelData.id
                            onToggled: root.model.toggleItem(index)
                            onDone: root.model.submitItem(index, NativeTodayView.Done)
                            onMenuRequested: anchor => menu.openAt(anchor, index)
                        }
                    }
                }

                OrluneText {
                    objectName: "statsLine"
                    width: parent.width
                    wrapMode: Text.Wrap
                    visible: text !== ""
                    text: root.model.statsLine
                    color: OrluneTheme.textFaint
                    font.family: OrluneTheme.monospaceFamily
                    font.pixelSize: OrluneTokens.typeSmall
                }

                MorningToggle {
                    objectName: "morningToggle"
                    width: parent.width
                    model: root.model
                }

                OrluneText {
                    objectName: "doneBlock"
                    width: parent.width
                    visible: root.model.showDone
                    topPadding: OrluneTokens.spaceXxl
                    bottomPadding: OrluneTokens.spaceXxl
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: root.model.doneText
                    color: OrluneTheme.textSecondary
                    font.pixelSize: OrluneTokens.typeSubhead
                }
            }
        }
    }

    OrluneCaption {
        id: status
        objectName: "statusLine"
        anchors.bottom: parent.bottom
        x: OrluneTokens.spaceL
        width: parent.width - 2 * OrluneTokens.spaceL
        visible: root.model.statusMessage !== ""
        bottomPadding: OrluneTokens.spaceS
        elide: Text.ElideRight
        text: root.model.statusMessage
        font.pixelSize: OrluneTokens.typeTiny
        font.weight: Font.Normal
    }

    FeedbackMenu {
        id: menu
        anchors.fill: parent
        onChosen: (row, feedback) => root.model.submitItem(row, feedback)
    }

    // A new day under an open menu would leave it pointing at the wrong row.
    Connections {
        target: root.model
        function onPayloadChanged() {
            menu.close();
        }
    }

    QuickSetupOverlay {
        objectName: "quickSetup"
        anchors.fill: parent
        visible: root.model.showOverlay
        model: root.model
    }
}
