import QtQuick
import Orlune.Kit

// The plain capsule button: the text colour on the raised surface inside a hairline. While
// `primary` it takes the solid accent look instead, for a button whose role changes with the
// state it acts on.
OrluneAccentButton {
    id: root

    property bool primary: false

    solid: root.primary
    textColor: root.primary ? OrluneTheme.onAccent : OrluneTheme.text
    fill: root.primary ? OrluneTheme.accent : OrluneTheme.surfaceRaised
    stroke: root.primary ? undefined : OrluneTheme.border
    disabledOpacity: OrluneTokens.dimmedOpacity
}
