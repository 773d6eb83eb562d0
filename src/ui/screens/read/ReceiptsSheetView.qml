pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Main
import Orlune.Read

// The proof behind a card, on a panel over the Read screen. "Done", Escape or a click beside the
// panel closes it.
OverlayLayer {
    id: root

    required property ReceiptsSheet sheet

    visible: root.sheet.open
    dim: 0.55
    tabItems: [done]
    scrolls: body
    onEscapePressed: root.sheet.close()
    onDimClicked: root.sheet.close()
    onVisibleChanged: {
        if (root.visible)
            root.focusFirst();
    }

    OrluneRoundedRect {
        id: panel
        objectName: "receiptsSheet"
        anchors.centerIn: parent
        width: Math.min(420, root.width - 2 * OrluneTokens.spaceXxl)
        height: Math.min(520, root.height - 2 * OrluneTokens.spaceXxl,
                         header.height + body.contentHeight)
        radius: OrluneTokens.radiusPanel
        fill: OrluneTheme.surfaceRaised
        backdrop: Qt.rgba(0, 0, 0, 1)

        // Clicks on the panel stay on it.
        MouseArea {
            anchors.fill: parent
            onWheel: wheel => wheel.accepted = false
        }

        Item {
            id: header
            width: panel.width
            height: Math.max(title.implicitHeight, done.implicitHeight) + 2 * OrluneTokens.spaceL

            OrluneText {
                id: title
                x: OrluneTokens.spaceL
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Proof")
                color: OrluneTheme.text
                font.pixelSize: OrluneTokens.typeCallout
                font.weight: Font.DemiBold
            }
            OrluneTextButton {
                id: done
                objectName: "sheetDone"
                anchors.right: parent.right
                anchors.rightMargin: OrluneTokens.spaceL
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Done")
                textColor: OrluneTheme.accent
                onActivated: root.sheet.close()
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

        Flickable {
            id: body
            objectName: "sheetBody"
            anchors.top: header.bottom
            anchors.bottom: parent.bottom
            width: panel.width
            clip: true
            contentWidth: width
            contentHeight: rows.implicitHeight + 2 * OrluneTokens.spaceL
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: rows
                x: OrluneTokens.spaceL
                y: OrluneTokens.spaceL
                width: body.width - 2 * OrluneTokens.spaceL
                spacing: OrluneTokens.spaceM

                Repeater {
                    model: root.sheet.rows

                    delegate: SheetRow {
                        required property var modelData
                        width: rows.width
                        row: modelData
                    }
                }
            }
        }

        // Stays up while the content is taller than the area.
        Rectangle {
            objectName: "sheetScrollBar"
            visible: body.contentHeight > body.height
            x: panel.width - width - 3
            y: body.y + body.visibleArea.yPosition * body.height
            width: 4
            height: body.visibleArea.heightRatio * body.height
            radius: 2
            color: OrluneTheme.textFaint
        }
    }
}
