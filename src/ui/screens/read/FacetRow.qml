pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Read

// One line per facet of the compass, each with a dot in its colour.
Item {
    id: root

    // [{facet, summary, tone}], as the deck model gives them.
    property var facets: []
    // Gives the facets their colours.
    property NativeThreadView screen

    implicitHeight: column.implicitHeight + 2 * OrluneTokens.spaceM

    OrluneRoundedRect {
        anchors.fill: parent
        radius: OrluneTokens.radiusPanel
        fill: OrluneTheme.surface
        stroke: OrluneTheme.border
        clipContent: false
    }

    Column {
        id: column
        x: OrluneTokens.spaceL
        y: OrluneTokens.spaceM
        width: root.width - 2 * OrluneTokens.spaceL
        spacing: 7

        Repeater {
            model: root.facets

            Row {
                id: line
                required property var modelData
                readonly property color tone: root.screen ? root.screen.toneColor(line.modelData.tone)
                                                          : OrluneTheme.accent
                readonly property bool away: line.modelData.tone === MomentCard.Widening

                spacing: 9

                OrluneStatusDot {
                    anchors.verticalCenter: parent.verticalCenter
                    size: OrluneTokens.spaceXs
                    color: line.tone
                }
                OrluneText {
                    width: column.width - 15
                    text: line.modelData.summary
                    color: line.away ? OrluneTheme.faded(OrluneTheme.widening, 0.9)
                                     : OrluneTheme.textSecondary
                    font.pixelSize: OrluneTokens.typeFootnote
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
