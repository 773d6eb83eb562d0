import QtQuick
import Orlune.Kit

// A full-width capsule button of the sheet: black on the accent when primary, else the text
// colour on the raised surface inside a hairline.
OrluneButton {
    id: root

    // The view-model's button (name, title, primary, enabled); none hides it.
    property var action: null
    readonly property string text: root.action?.title ?? ""
    readonly property bool primary: root.action?.primary ?? false

    // Tab or Shift+Tab pressed here; the sheet decides where the keyboard goes.
    signal tabbed(bool forward)

    visible: root.action !== null
    enabled: root.action?.enabled ?? false
    accessibleName: root.text
    Keys.onTabPressed: root.tabbed(true)
    Keys.onBacktabPressed: root.tabbed(false)
    implicitHeight: label.implicitHeight + 20
    opacity: root.enabled ? 1 : OrluneTokens.dimmedOpacity

    OrluneCapsule {
        anchors.fill: parent
        fill: root.primary ? OrluneTheme.accent : OrluneTheme.surfaceRaised
        stroke: root.primary ? undefined : OrluneTheme.border
        // The label never reaches the ends.
        clipContent: false

        OrluneText {
            id: label
            objectName: root.objectName + "Label"
            anchors.centerIn: parent
            width: parent.width - 24
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: root.text
            color: root.primary ? OrluneTheme.onAccent : OrluneTheme.text
            font.pixelSize: 12
            font.weight: Font.DemiBold
            Accessible.ignored: true
        }
    }
}
