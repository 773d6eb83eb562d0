import QtQuick
import Orlune.Kit

// The "↑" that sends what a dock's field holds.
OrluneAccentButton {
    text: "↑"
    accessibleName: qsTr("Send")
    horizontalPadding: 0
    verticalPadding: 0
    implicitWidth: 40
    implicitHeight: 40
    font.pixelSize: OrluneTokens.typeSubhead
    font.weight: Font.Bold
}
