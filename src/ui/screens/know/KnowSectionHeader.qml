import QtQuick
import Orlune.Kit

// A section's title in the accent colour, with an optional quieter line under it.
Column {
    id: root

    property string title
    property string subtitle

    spacing: 3
    topPadding: OrluneTokens.spaceXxs

    OrluneHeading {
        width: root.width
        level: 4
        text: root.title
        color: OrluneTheme.accent
        font.family: OrluneTheme.monospaceFamily
    }

    OrluneText {
        width: root.width
        visible: root.subtitle !== ""
        text: root.subtitle
        color: OrluneTheme.textFaint
        font.pixelSize: OrluneTokens.typeCaption
        wrapMode: Text.Wrap
    }
}
