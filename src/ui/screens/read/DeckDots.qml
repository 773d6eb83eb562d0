pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Read

// One dot per card, the active one larger and in the accent colour. Not clickable.
Item {
    id: root

    required property MomentDeckModel deck

    implicitHeight: 4 + 7 + 10

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 4
        height: 7
        spacing: 7

        Repeater {
            model: root.deck

            Rectangle {
                required property bool active

                anchors.verticalCenter: parent.verticalCenter
                width: active ? 7 : 6
                height: width
                radius: width / 2
                color: active ? OrluneTheme.accent : OrluneTheme.faded(OrluneTheme.textFaint, 0.4)
            }
        }
    }
}
