import QtQuick
import Orlune.Kit

// OrluneRoundedRect on a capsule: a rectangle whose short sides are full semicircles.
OrluneRoundedRect {
    capsule: true
}
