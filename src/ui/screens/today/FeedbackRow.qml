import QtQuick
import Orlune.Kit

// An item's answers: "done" across the row, then the "⋯" button that opens the menu with
// "wrong" and "not important". `compact` is the quick wins' smaller size.
Item {
    id: root

    property bool compact: false

    signal done
    signal menuRequested(Item anchor)

    implicitHeight: Math.max(doneButton.implicitHeight, menuButton.height)

    OrluneAccentButton {
        id: doneButton
        objectName: root.objectName + "Done"
        anchors.verticalCenter: parent.verticalCenter
        width: parent.width - menuButton.width - OrluneTokens.spaceS
        text: "done"
        verticalPadding: root.compact ? OrluneTokens.spaceS : OrluneTokens.spaceSm
        onActivated: root.done()
    }

    OrluneButton {
        id: menuButton
        objectName: root.objectName + "Menu"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        width: root.compact ? 36 : 44
        height: width
        accessibleName: "More answers"
        onActivated: root.menuRequested(menuButton)

        OrluneCapsule {
            anchors.fill: parent
            fill: OrluneTheme.surfaceRaised
            stroke: OrluneTheme.border
            clipContent: false

            OrluneText {
                anchors.centerIn: parent
                text: "⋯"
                color: OrluneTheme.textFaint
                font.pixelSize: root.compact ? OrluneTokens.typeSubhead : OrluneTokens.typeLarge
                Accessible.ignored: true
            }
        }
    }
}
