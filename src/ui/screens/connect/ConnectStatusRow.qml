import QtQuick
import Orlune.Kit

// One checklist row: a filled circle in the row's colour, the title, and the detail at the far
// end.
Item {
    id: root

    property string title
    property string detail
    property color circle

    implicitHeight: Math.max(titleText.implicitHeight, detailText.implicitHeight)
    // Read as one line: "Sign in: required".
    Accessible.role: Accessible.StaticText
    Accessible.name: root.title + ": " + root.detail

    OrluneStatusDot {
        objectName: root.objectName + "Circle"
        size: 7
        anchors.verticalCenter: parent.verticalCenter
        color: root.circle
    }

    OrluneText {
        id: titleText
        objectName: root.objectName + "Title"
        x: 15
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        color: OrluneTheme.text
        font.pixelSize: OrluneTokens.typeFootnote
        font.weight: Font.Medium
        Accessible.ignored: true
    }

    OrluneText {
        id: detailText
        objectName: root.objectName + "Detail"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.detail
        color: OrluneTheme.textMuted
        font.pixelSize: OrluneTokens.typeFootnote
        Accessible.ignored: true
    }
}
