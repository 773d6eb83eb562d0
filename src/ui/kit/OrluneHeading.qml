import QtQuick
import Orlune.Kit

// A heading in the primary text colour, announced as a heading by screen readers. Level 1 is a
// card's main line, 2 a screen's title, 3 a section's title.
OrluneText {
    id: root

    property int level: 2

    color: OrluneTheme.text
    font.pixelSize: root.level <= 1 ? OrluneTokens.typeDisplay
                                    : root.level === 2 ? OrluneTokens.typeTitle
                                                       : OrluneTokens.typeCallout
    font.weight: root.level <= 1 ? Font.Normal : Font.DemiBold
    wrapMode: Text.Wrap
    Accessible.role: Accessible.Heading
    Accessible.name: root.text
}
