import QtQuick
import Orlune.Kit

// A small filled circle in a state's colour.
Rectangle {
    property real size: OrluneTokens.spaceS

    width: size
    height: size
    radius: size / 2
}
