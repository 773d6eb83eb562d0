import QtQuick
import Orlune.Kit

// The accent pill: the soft one (accent label on accentDim with an accent outline) or, when
// `solid`, the primary one (black label on accent, grey while `busy` or disabled). Set `pill`
// false for a rounded rectangle of `radius` instead, as the send buttons have. A label wider than
// the button is elided.
OrluneButton {
    id: root

    property string text
    property bool solid: false
    property bool busy: false
    property bool pill: true
    property real radius: OrluneTokens.radiusControl
    property real horizontalPadding: OrluneTokens.spaceMl
    property real verticalPadding: OrluneTokens.spaceS
    property real strokeOpacity: OrluneTokens.strokeAccent
    property color textColor: root.solid ? OrluneTheme.onAccent : OrluneTheme.accent
    property color fill: !root.solid ? OrluneTheme.accentDim
                                     : root.enabled && !root.busy ? OrluneTheme.accent
                                                                  : OrluneTheme.textMuted
    property var stroke: root.solid ? undefined
                                    : OrluneTheme.faded(OrluneTheme.accent, root.strokeOpacity)
    property real disabledOpacity: root.solid ? 1 : OrluneTokens.dimmedOpacity
    property alias font: label.font

    accessibleName: root.text
    implicitWidth: label.implicitWidth + 2 * root.horizontalPadding
    implicitHeight: label.implicitHeight + 2 * root.verticalPadding
    opacity: root.enabled ? 1 : root.disabledOpacity

    OrluneRoundedRect {
        anchors.fill: parent
        capsule: root.pill
        radius: root.radius
        fill: root.fill
        stroke: root.stroke
        // The label never reaches the corners.
        clipContent: false

        OrluneText {
            id: label
            objectName: root.objectName + "Label"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 2 * root.horizontalPadding)
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: root.text
            color: root.textColor
            font.pixelSize: OrluneTokens.typeFootnote
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
    }
}
