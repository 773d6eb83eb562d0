#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <optional>

// The main window's three tabs, in the order of the tab bar and of the shortcuts.
enum class OrluneTab { today = 0, read = 1, know = 2 };

namespace OrluneTabs {

// Every tab, in order.
QList<OrluneTab> allCases();
// The tab with that raw value; none outside 0–2.
std::optional<OrluneTab> fromRaw(int raw);
inline int raw(OrluneTab tab) {
    return static_cast<int>(tab);
}

// "Today", "Read", "Know".
QString label(OrluneTab tab);
// "today", "read", "know"; the top bar shows it upper-cased.
QString topBarName(OrluneTab tab);
// The tab's glyph in the icon font (sun, book, head).
QString icon(OrluneTab tab);
// Ctrl+1, Ctrl+2, Ctrl+3 (Command on macOS).
QKeySequence shortcut(OrluneTab tab);

} // namespace OrluneTabs
