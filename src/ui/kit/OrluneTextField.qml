import QtQuick
import Orlune.Kit

// A single-line text field on a rounded box (a capsule when `pill`), with a placeholder while it
// is empty. A click anywhere on it puts the caret there; Tab reaches it. Return emits `accepted`
// for the screen to act on, and `textEdited` reports the user's typing (bind `text` to the
// view-model and write it back from there).
Item {
    id: root

    property alias text: input.text
    property string placeholder
    property string accessibleName: root.placeholder
    property bool pill: false
    property real radius: OrluneTokens.radiusField
    property color fill: OrluneTheme.surfaceRaised
    property var stroke: OrluneTheme.border
    property real horizontalPadding: OrluneTokens.spaceSm
    property real verticalPadding: OrluneTokens.spaceSm
    property alias font: input.font
    property alias color: input.color
    readonly property alias editing: input.activeFocus

    signal accepted
    signal textEdited

    implicitWidth: 200
    implicitHeight: input.implicitHeight + 2 * root.verticalPadding
    opacity: root.enabled ? 1 : OrluneTokens.dimmedOpacity

    OrluneRoundedRect {
        anchors.fill: parent
        capsule: root.pill
        radius: root.radius
        fill: root.fill
        stroke: root.stroke
        clipContent: false
    }

    // The padding takes clicks too, and keeps them: a handler of the screen beneath would
    // otherwise see the same click and take the keyboard back.
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.IBeamCursor
        onPressed: input.forceActiveFocus(Qt.MouseFocusReason)
    }

    TextInput {
        id: input
        objectName: root.objectName + "Input"
        anchors.fill: parent
        anchors.leftMargin: root.horizontalPadding
        anchors.rightMargin: root.horizontalPadding
        verticalAlignment: TextInput.AlignVCenter
        clip: true
        enabled: root.enabled
        activeFocusOnTab: true
        color: OrluneTheme.text
        selectionColor: OrluneTheme.accentDim
        selectedTextColor: OrluneTheme.text
        font.pixelSize: OrluneTokens.typeBody
        onAccepted: root.accepted()
        onTextEdited: root.textEdited()
        Accessible.role: Accessible.EditableText
        Accessible.name: root.accessibleName
    }

    OrluneText {
        objectName: root.objectName + "Placeholder"
        anchors.fill: input
        verticalAlignment: Text.AlignVCenter
        visible: input.text.length === 0
        text: root.placeholder
        color: OrluneTheme.textFaint
        font: input.font
        elide: Text.ElideRight
        Accessible.ignored: true
    }
}
