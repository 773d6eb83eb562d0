import QtQuick
import Orlune.Kit

// Every shared component once, on the window's background, for the screenshots tool.
Rectangle {
    width: 480
    height: column.implicitHeight + 2 * OrluneTokens.spaceL
    color: OrluneTheme.void_

    Column {
        id: column
        x: OrluneTokens.spaceL
        y: OrluneTokens.spaceL
        width: parent.width - 2 * OrluneTokens.spaceL
        spacing: OrluneTokens.spaceL

        OrluneCaption {
            text: "captions and headings"
        }

        Column {
            spacing: OrluneTokens.spaceXs

            OrluneHeading {
                level: 1
                text: "what are you living by?"
            }
            OrluneHeading {
                level: 2
                text: "what I know"
            }
            OrluneHeading {
                level: 3
                text: "making room for"
            }
        }

        OrluneCaption {
            text: "rounded boxes"
        }

        Row {
            spacing: OrluneTokens.spaceL

            OrluneBox {
                width: 200
                shadow: true

                OrluneText {
                    width: 168
                    text: "a card with a shadow, and emoji from the service's text 🌱✨"
                    color: OrluneTheme.textSecondary
                    font.pixelSize: OrluneTokens.typeBody
                    wrapMode: Text.Wrap
                }
            }

            // Content that reaches the edges is cut to the rounded outline.
            OrluneBox {
                width: 200
                height: 96
                radius: OrluneTokens.radiusHero
                padding: 0
                stroke: OrluneTheme.faded(OrluneTheme.accent, 0.18)

                Rectangle {
                    width: 200
                    height: 40
                    color: OrluneTheme.accent
                }
                Rectangle {
                    y: 56
                    width: 200
                    height: 40
                    color: OrluneTheme.widening
                }
            }
        }

        OrluneCaption {
            text: "buttons"
        }

        Row {
            spacing: OrluneTokens.spaceS

            OrluneAccentButton {
                text: "let orlune draft one →"
                font.pixelSize: OrluneTokens.typeCaption
            }
            OrluneAccentButton {
                solid: true
                text: "send"
            }
            OrluneAccentButton {
                solid: true
                busy: true
                text: "sending…"
            }
            OrluneAccentButton {
                enabled: false
                text: "save"
            }
        }

        Row {
            spacing: OrluneTokens.spaceS

            OrluneAccentButton {
                width: 40
                height: 40
                pill: false
                text: "↑"
                font.pixelSize: OrluneTokens.typeSubhead
                font.bold: true
            }
            OrluneTextButton {
                anchors.verticalCenter: parent.verticalCenter
                text: "skip — learn from what I dismiss"
            }
            OrluneTextButton {
                anchors.verticalCenter: parent.verticalCenter
                text: "← ↻ → ✦ ↳"
                textColor: OrluneTheme.text
            }
        }

        OrluneCaption {
            text: "text fields"
        }

        OrluneTextField {
            width: parent.width
            placeholder: "what are you living by? name a couple things…"
        }

        OrluneTextField {
            width: parent.width
            pill: true
            fill: OrluneTheme.surface
            horizontalPadding: OrluneTokens.spaceMl
            text: "it missed the sunday run 🏃"
        }

        OrluneCaption {
            text: "spinner and icons"
        }

        Row {
            spacing: OrluneTokens.spaceL

            OrluneSpinner {
                anchors.verticalCenter: parent.verticalCenter
            }

            Repeater {
                model: ["sun", "book", "head", "plus", "close", "link"]

                OrluneIcon {
                    required property string modelData
                    name: modelData
                    pixelSize: 18
                    color: OrluneTheme.accent
                }
            }
        }
    }
}
