import QtQuick
import Orlune.Kit

// A section's heading: upper-case, small and faint, with room above it.
OrluneText {
    topPadding: OrluneTokens.spaceS
    color: OrluneTheme.textFaint
    font.pixelSize: OrluneTokens.typeCaption
    font.weight: Font.DemiBold
    font.capitalization: Font.AllUppercase
    Accessible.role: Accessible.Heading
    Accessible.name: text
}
