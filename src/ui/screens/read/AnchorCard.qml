import QtQuick
import Orlune.Kit
import Orlune.Read

// The compass card: what the user lives by, how the weeks converge on it, last week's move and
// the offer to draft a compass.
OrluneRoundedRect {
    id: root

    property string body
    property int stats: MomentCard.NoStats
    property var facets: []
    property string convergenceSummary
    property string convergenceCounts
    property int convergenceTone: MomentCard.Secondary
    property string commitmentRecall
    property string compassHint
    property string advanceHint
    property string draftLabel
    property bool drafting: false
    // Gives the rows their colours.
    property NativeThreadView screen
    signal draftRequested

    implicitHeight: column.implicitHeight + 2 * OrluneTokens.spaceXxxl
    radius: OrluneTokens.radiusHero
    fill: OrluneTheme.surfaceRaised
    stroke: OrluneTheme.faded(OrluneTheme.accent, 0.18)

    Column {
        id: column
        x: 26
        y: OrluneTokens.spaceXxxl
        width: root.width - 2 * 26
        spacing: OrluneTokens.spaceXl

        OrbMark {
            anchors.horizontalCenter: parent.horizontalCenter
            size: 46
            starSize: 20
        }

        OrluneText {
            objectName: "anchorBody"
            width: column.width
            text: root.body
            color: OrluneTheme.text
            font.pixelSize: OrluneTokens.typeDisplay
            lineHeightMode: Text.FixedHeight
            lineHeight: font.pixelSize * 1.2 + 6
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        // The statistics row sits 2 points lower than the spacing alone would put it.
        Item {
            visible: root.stats !== MomentCard.NoStats
            width: 1
            height: OrluneTokens.spaceHair - column.spacing
        }

        FacetRow {
            objectName: "facetRow"
            visible: root.stats === MomentCard.Facets
            width: column.width
            facets: root.facets
            screen: root.screen
        }

        ConvergenceRow {
            objectName: "convergenceRow"
            visible: root.stats === MomentCard.Convergence
            width: column.width
            summary: root.convergenceSummary
            counts: root.convergenceCounts
            tone: root.screen ? root.screen.toneColor(root.convergenceTone) : OrluneTheme.textSecondary
        }

        Item {
            visible: root.commitmentRecall !== ""
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(recall.implicitWidth + 2 * OrluneTokens.spaceM, column.width)
            height: recall.implicitHeight + 2 * OrluneTokens.spaceXs

            OrluneRoundedRect {
                anchors.fill: parent
                capsule: true
                fill: OrluneTheme.accentDim
                stroke: OrluneTheme.faded(OrluneTheme.accent, OrluneTokens.strokeSoft)
                clipContent: false
            }
            OrluneText {
                id: recall
                objectName: "commitmentRecall"
                anchors.centerIn: parent
                width: parent.width - 2 * OrluneTokens.spaceM
                text: root.commitmentRecall
                color: OrluneTheme.accent
                font.pixelSize: OrluneTokens.typeSmall
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
        }

        Column {
            visible: root.compassHint !== ""
            width: column.width
            topPadding: OrluneTokens.spaceHair
            spacing: OrluneTokens.spaceS

            OrluneText {
                width: column.width
                text: root.compassHint
                color: OrluneTheme.textFaint
                font.pixelSize: OrluneTokens.typeCaption
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
            }
            OrluneAccentButton {
                objectName: "draftCompass"
                anchors.horizontalCenter: parent.horizontalCenter
                text: root.draftLabel
                enabled: !root.drafting
                horizontalPadding: OrluneTokens.spaceMl
                verticalPadding: 7
                strokeOpacity: OrluneTokens.strokeSoft
                font.pixelSize: OrluneTokens.typeCaption
                onActivated: root.draftRequested()
            }
        }

        OrluneText {
            visible: root.advanceHint !== ""
            width: column.width
            text: root.advanceHint
            color: OrluneTheme.textMuted
            font.pixelSize: OrluneTokens.typeSmall
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }
}
