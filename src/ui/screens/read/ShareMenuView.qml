pragma ComponentBehavior: Bound
import QtQuick
import Orlune.Kit
import Orlune.Read

// The Share button's menu, just under the button (`at`, in this layer's coordinates). Escape or
// a click elsewhere closes it.
OrluneOverlayLayer {
    id: root

    required property ShareMenu menu
    property point at

    visible: root.menu.open
    dim: 0
    tabItems: [save, copyImage, copyText]
    onEscapePressed: root.menu.close()
    onDimClicked: root.menu.close()

    OrluneBox {
        id: box
        objectName: "shareMenu"
        x: Math.max(0, Math.min(root.at.x, root.width - box.width))
        y: Math.max(0, Math.min(root.at.y, root.height - box.height))
        width: implicitWidth
        height: implicitHeight
        radius: OrluneTokens.radiusControl
        padding: OrluneTokens.spaceXxs
        shadow: true

        Column {
            OrluneTextButton {
                id: save
                objectName: "shareSave"
                text: qsTr("Save image…")
                textColor: OrluneTheme.text
                onActivated: root.menu.saveImage(root.Window.window)
            }
            OrluneTextButton {
                id: copyImage
                objectName: "shareCopyImage"
                text: qsTr("Copy image")
                textColor: OrluneTheme.text
                onActivated: root.menu.copyImage()
            }
            OrluneTextButton {
                id: copyText
                objectName: "shareCopyText"
                text: qsTr("Copy text")
                textColor: OrluneTheme.text
                onActivated: root.menu.copyText()
            }
        }
    }
}
