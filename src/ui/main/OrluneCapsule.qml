import QtQuick
import Orlune.Main

// OrluneRoundedRect on a capsule: a rectangle whose short sides are full semicircles.
OrluneRoundedRect {
    capsule: true
}
