import QtQuick
import Orlune.Kit

// A line of muted information text that wraps in a narrow window.
OrluneText {
    width: parent ? parent.width : implicitWidth
    color: OrluneTheme.textMuted
    font.pixelSize: OrluneTokens.typeFootnote
    wrapMode: Text.Wrap
}
