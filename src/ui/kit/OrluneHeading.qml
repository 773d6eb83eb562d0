import QtQuick
import Orlune.Kit

// A heading, announced as a heading by screen readers. Level 1 is a card's main line, 2 a
// screen's title, 3 a section's or a panel's title, 4 a small upper-case section caption.
OrluneText {
    id: root

    property int level: 2

    color: root.level >= 4 ? OrluneTheme.textFaint : OrluneTheme.text
    font.pixelSize: [OrluneTokens.typeDisplay, OrluneTokens.typeTitle, OrluneTokens.typeCallout,
        OrluneTokens.typeCaption][Math.max(1, Math.min(4, root.level)) - 1]
    font.weight: root.level <= 1 ? Font.Normal : Font.DemiBold
    font.capitalization: root.level >= 4 ? Font.AllUppercase : Font.MixedCase
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
}
