import QtQuick
import Orlune.Kit

// The small monospaced upper-case line of section captions and status texts. Screens that name
// their own size, weight or colour for such a line set those; the rest comes from here.
OrluneText {
    color: OrluneTheme.textFaint
    font.family: OrluneTheme.monospaceFamily
    font.pixelSize: OrluneTokens.typeCaption
    font.weight: Font.Medium
    font.capitalization: Font.AllUppercase
}
