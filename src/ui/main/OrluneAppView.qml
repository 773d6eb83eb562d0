import QtQuick
import Orlune.Kit
import Orlune.Main

// The tab buttons and the layers read `root` from their creation context. Qt 6.4's Loader refuses
// bound components, so the linter's check for that is off here.
// qmllint disable unqualified

// The main window's root screen: the tab bar on the left, then the top bar over the selected
// tab's screen, with the capture card and the Connect sheet laid over them.
Rectangle {
    id: root

    required property OrluneAppViewModel app

    color: OrluneTheme.void_

    Shortcut {
        sequence: root.app.tabs[0].shortcut
        onActivated: root.app.selectTab(0)
    }
    Shortcut {
        sequence: root.app.tabs[1].shortcut
        onActivated: root.app.selectTab(1)
    }
    Shortcut {
        sequence: root.app.tabs[2].shortcut
        onActivated: root.app.selectTab(2)
    }
    // Not through the Connect sheet, which lies over the card.
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root.app.showCapture && !root.app.showConnect
        onActivated: root.app.submitCapture()
    }

    Row {
        anchors.fill: parent

        Rectangle {
            id: tabBar
            objectName: "tabBar"
            width: OrluneTokens.tabBarWidth
            height: parent.height
            color: OrluneTheme.sidebar

            Column {
                y: OrluneTokens.tabBarTop
                x: OrluneTokens.spaceXs
                spacing: OrluneTokens.spaceHair

                Repeater {
                    model: root.app.tabs

                    SidebarButton {
                        required property var modelData
                        readonly property bool selected: root.app.activeTab === modelData.raw

                        objectName: "tab" + modelData.label
                        icon: modelData.icon
                        label: modelData.label
                        fill: root.app.buttonFill(selected, root.app.hoverTab === modelData.raw)
                        iconColor: selected ? OrluneTheme.accent : OrluneTheme.textMuted
                        labelColor: selected ? OrluneTheme.accent : OrluneTheme.textFaint
                        labelWeight: selected ? Font.DemiBold : Font.Medium
                        onActivated: root.app.selectTab(modelData.raw)
                        onHoveredChanged: root.app.tabHovered(modelData.raw, hovered)
                    }
                }
            }

            Column {
                x: OrluneTokens.spaceXs
                anchors.bottom: parent.bottom
                anchors.bottomMargin: OrluneTokens.spaceM
                spacing: OrluneTokens.spaceHair

                SidebarButton {
                    objectName: "captureButton"
                    height: OrluneTokens.sidebarButtonHeight
                    icon: root.app.captureButtonIcon
                    label: root.app.captureButtonLabel
                    fill: root.app.buttonFill(root.app.showCapture, root.app.hoverCapture)
                    iconColor: root.app.showCapture ? OrluneTheme.text : OrluneTheme.captureAccent
                    labelColor: root.app.showCapture ? OrluneTheme.textFaint : OrluneTheme.captureAccent
                    onActivated: root.app.toggleCapture()
                    onHoveredChanged: root.app.hoverCapture = hovered
                }

                SidebarButton {
                    objectName: "connectButton"
                    height: OrluneTokens.sidebarButtonHeight
                    icon: OrluneTheme.iconLink
                    label: "Connect"
                    iconSize: OrluneTokens.typeBody
                    fill: root.app.buttonFill(false, root.app.hoverSettings)
                    iconColor: OrluneTheme.textFaint
                    labelColor: OrluneTheme.textFaint
                    onActivated: root.app.openConnect()
                    onHoveredChanged: root.app.hoverSettings = hovered
                }
            }
        }

        Rectangle {
            width: OrluneTokens.hairline
            height: parent.height
            color: OrluneTheme.border
        }

        Item {
            id: mainContent
            objectName: "mainContent"
            width: parent.width - tabBar.width - OrluneTokens.hairline
            height: parent.height

            Rectangle {
                anchors.fill: parent
                color: OrluneTheme.void_
            }

            Item {
                id: topBar
                objectName: "topBar"
                width: parent.width
                height: OrluneTokens.topBarHeight

                OrluneText {
                    objectName: "brand"
                    x: OrluneTokens.topBarPadding + OrluneTokens.brandInset
                    anchors.verticalCenter: parent.verticalCenter
                    text: "orlune"
                    color: OrluneTheme.text
                    font.pixelSize: OrluneTokens.typeBrand
                    font.weight: Font.DemiBold
                }

                OrluneText {
                    objectName: "topBarTabName"
                    anchors.right: parent.right
                    anchors.rightMargin: OrluneTokens.topBarPadding + OrluneTokens.spaceL
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.app.activeTabName
                    color: OrluneTheme.textFaint
                    font.family: OrluneTheme.monospaceFamily
                    font.pixelSize: OrluneTokens.typeCaption
                    font.weight: Font.Medium
                    font.capitalization: Font.AllUppercase
                }
            }

            // The screen of the selected tab, created afresh with a new view-model on every
            // selection. It holds the keyboard unless a control outside it took it, so a new
            // screen answers keys at once.
            Loader {
                id: screen
                objectName: "screen"
                focus: true
                y: topBar.height
                width: parent.width
                height: parent.height - topBar.height

                function reload() {
                    screen.source = "";
                    screen.setSource(root.app.screenSource, {
                        "model": root.app.openScreen()
                    });
                }

                Component.onCompleted: reload()
                onLoaded: screen.item.focus = true

                Connections {
                    target: root.app
                    function onActiveTabChanged() {
                        screen.reload();
                    }
                }

                Connections {
                    target: screen.item
                    ignoreUnknownSignals: true
                    function onOpenSettingsRequested() {
                        root.app.openSettings();
                    }
                }
            }

            // Under the Connect sheet the card takes neither focus nor keys; it has the keyboard
            // again once the sheet closes.
            Loader {
                id: captureLayer
                anchors.fill: parent
                active: root.app.showCapture
                enabled: !root.app.showConnect
                onEnabledChanged: {
                    if (enabled && item)
                        (item as CaptureCard).takeFocus();
                }

                sourceComponent: CaptureCard {
                    app: root.app
                }
            }

            Loader {
                id: connectLayer
                objectName: "connectLayer"
                anchors.fill: parent
                active: root.app.showConnect

                Component.onCompleted: {
                    if (String(root.app.connectSheetSource) === "")
                        sourceComponent = emptySheet;
                    else
                        source = root.app.connectSheetSource;
                }

                Connections {
                    target: connectLayer.item
                    ignoreUnknownSignals: true
                    function onCloseRequested() {
                        root.app.closeConnect();
                    }
                    function onOpenSettingsRequested() {
                        root.app.openSettings();
                    }
                    function onLoadThreadRequested() {
                        root.app.loadThread();
                    }
                }
            }

            // Stands in for the Connect sheet until one is registered, so the layer can still be
            // closed.
            Component {
                id: emptySheet

                Rectangle {
                    id: sheet
                    objectName: "emptyConnectSheet"
                    signal closeRequested
                    color: OrluneTheme.void_

                    // The sheet takes the pointer, so nothing underneath reacts through it.
                    MouseArea {
                        anchors.fill: parent
                        hoverEnabled: true
                    }

                    SidebarButton {
                        objectName: "connectSheetClose"
                        anchors.right: parent.right
                        anchors.top: parent.top
                        anchors.margins: OrluneTokens.spaceS
                        height: OrluneTokens.sidebarButtonHeight
                        icon: OrluneTheme.iconClose
                        label: "Close"
                        accessibleName: "Close Connect"
                        fill: root.app.buttonFill(false, hovered)
                        iconColor: OrluneTheme.text
                        labelColor: OrluneTheme.textFaint
                        onActivated: sheet.closeRequested()
                    }
                }
            }
        }
    }
}
