import QtQuick
import Orlune.Kit

// The small emblem: a soft accent disc with a faint ring and a star in the middle.
Item {
    id: root

    property real size: 46
    property real starSize: 20

    implicitWidth: root.size
    implicitHeight: root.size

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: OrluneTheme.accentDim
        border.color: OrluneTheme.faded(OrluneTheme.accent, 0.4)
        border.width: 1
    }

    OrluneText {
        anchors.centerIn: parent
        text: "✦"
        color: OrluneTheme.accent
        font.pixelSize: root.starSize
        Accessible.ignored: true
    }
}
