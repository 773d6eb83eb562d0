import QtQuick
import Orlune.Kit
import Orlune.Settings

// The Settings window's content: the tab switcher, the selected tab in a scroll area, and the
// Connect layer over everything while it is up.
Rectangle {
    id: root

    required property NativeSettingsView view

    color: OrluneTheme.void_

    SegmentRow {
        id: tabs
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 28
        anchors.leftMargin: OrluneTokens.spaceL
        anchors.rightMargin: OrluneTokens.spaceL
        namePrefix: "tab"
        titles: root.view.tabTitles
        selected: root.view.tab
        onPicked: index => root.view.selectTab(index)
    }

    Flickable {
        id: scroller
        objectName: "settingsScroll"
        anchors.top: tabs.bottom
        anchors.topMargin: OrluneTokens.spaceL
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: content.height + OrluneTokens.spaceL
        boundsBehavior: Flickable.StopAtBounds

        Item {
            id: content
            x: OrluneTokens.spaceL
            width: scroller.width - 2 * OrluneTokens.spaceL
            height: childrenRect.height

            OverviewTab {
                width: parent.width
                visible: root.view.tab === NativeSettingsView.Overview
                view: root.view
            }
            ScheduleTab {
                width: parent.width
                visible: root.view.tab === NativeSettingsView.Schedule
                view: root.view
            }
            AdvancedTab {
                width: parent.width
                visible: root.view.tab === NativeSettingsView.Advanced
                view: root.view
            }
        }
    }

    // Where the Connect sheet lies while it is up. It takes every click and key, so nothing
    // under it reacts.
    Rectangle {
        id: connectLayer
        objectName: "connectLayer"
        anchors.fill: parent
        visible: root.view.showConnect
        color: OrluneTheme.void_
        focus: visible
        Keys.onEscapePressed: root.view.closeConnect()
        onVisibleChanged: if (visible) forceActiveFocus()

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: wheel => wheel.accepted = true
        }

        Loader {
            id: connectSheet
            objectName: "connectSheet"
            anchors.fill: parent
            active: root.view.showConnect
            source: root.view.connectSheetSource

            Connections {
                target: connectSheet.item
                ignoreUnknownSignals: true
                function onCloseRequested() {
                    root.view.closeConnect();
                }
                function onOpenSettingsRequested() {
                    root.view.connectOpenSettings();
                }
                function onLoadThreadRequested() {
                    root.view.connectLoadThread();
                }
            }
        }

        // Until a sheet is loaded the layer still has a way out.
        OrluneSecondaryButton {
            objectName: "connectLayerClose"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: OrluneTokens.spaceL
            anchors.topMargin: 28
            visible: connectSheet.item === null
            text: "Close"
            onActivated: root.view.closeConnect()
        }
    }
}
