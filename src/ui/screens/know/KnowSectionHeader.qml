import QtQuick
import Orlune.Kit

// A section's title in the accent colour, with an optional quieter line under it.
Column {
    id: root

    property string title
    property string subtitle

    spacing: 3
    topPadding: OrluneTokens.spaceXxs

    OrluneCaption {
        width: root.width
        text: root.title
        color: OrluneTheme.accent
        font.pixelSize: OrluneTokens.typeCaption
        font.weight: Font.DemiBold
        Accessible.role: Accessible.Heading
        Accessible.name: root.title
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
