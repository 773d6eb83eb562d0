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

    OrluneRoundIconButton {
        id: menuButton
        objectName: root.objectName + "Menu"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        size: root.compact ? 36 : 44
        glyph: "⋯"
        color: OrluneTheme.textFaint
        pixelSize: root.compact ? OrluneTokens.typeSubhead : OrluneTokens.typeLarge
        accessibleName: "More answers"
        onActivated: root.menuRequested(menuButton)
    }
}
