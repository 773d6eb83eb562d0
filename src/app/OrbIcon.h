#pragma once

#include <QColor>
#include <QIcon>

// The status item's orb, drawn at every size a tray may ask for, in one colour.
namespace OrbIcon {
QIcon make(const QColor& tint);
} // namespace OrbIcon
