pragma ComponentBehavior: Bound

import QtQuick
import Orlune.Kit

// A row of joined segments, one selected. Each segment is named `namePrefix` followed by its
// title, so tests and assistive tools find it.
Row {
    id: root

    property var titles: []
    property int selected: -1
    property string namePrefix
    signal picked(int index)

    spacing: OrluneTokens.spaceHair

    Repeater {
        model: root.titles

        OrluneButton {
            id: segment

            required property int index
            required property string modelData

            objectName: root.namePrefix + segment.modelData
            accessibleName: segment.modelData
            Accessible.role: Accessible.PageTab
            Accessible.selected: segment.index === root.selected
            width: Math.max(label.implicitWidth + 2 * OrluneTokens.spaceMl,
                            root.width > 0 ? (root.width - root.spacing * (root.titles.length - 1))
                                             / root.titles.length : 0)
            height: label.implicitHeight + 2 * OrluneTokens.spaceXs
            opacity: segment.enabled ? 1 : OrluneTokens.dimmedOpacity
            onActivated: root.picked(segment.index)

            OrluneRoundedRect {
                anchors.fill: parent
                radius: OrluneTokens.radiusButton
                fill: segment.index === root.selected ? OrluneTheme.sidebarActive
                                                      : OrluneTheme.surfaceRaised
                stroke: OrluneTheme.border
                clipContent: false

                OrluneText {
                    id: label
                    anchors.centerIn: parent
                    text: segment.modelData
                    color: segment.index === root.selected ? OrluneTheme.text
                                                           : OrluneTheme.textSecondary
                    font.pixelSize: OrluneTokens.typeFootnote
                    font.weight: Font.DemiBold
                    Accessible.ignored: true
                }
            }
        }
    }
}
