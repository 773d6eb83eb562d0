import QtQuick
import Orlune.Kit

// Stands in for a tab whose screen is not built yet: the background alone.
Rectangle {
    required property QtObject model

    objectName: "emptyScreen"
    color: OrluneTheme.void_
}
