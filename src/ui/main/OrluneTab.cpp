/*
 * Maps each tab to its raw value, texts, glyph and shortcut. The raw values 0 to 2 also drive the
 * shortcuts, so they must stay contiguous.
 */
#include "OrluneTab.h"

#include "OrluneIcons.h"

namespace OrluneTabs {

QList<OrluneTab> allCases() {
    return {OrluneTab::today, OrluneTab::read, OrluneTab::know};
}

std::optional<OrluneTab> fromRaw(int raw) {
    // Checked before the cast, so that -1, the view-model's value for no hovered tab, gives none.
    if (raw < 0 || raw > 2) {
        return std::nullopt;
    }
    return static_cast<OrluneTab>(raw);
}

QString label(OrluneTab tab) {
    switch (tab) {
    case OrluneTab::today:
        return QStringLiteral("Today");
    case OrluneTab::read:
        return QStringLiteral("Read");
    case OrluneTab::know:
        return QStringLiteral("Know");
    }
    return {};
}

QString topBarName(OrluneTab tab) {
    return label(tab).toLower();
}

QString icon(OrluneTab tab) {
    switch (tab) {
    case OrluneTab::today:
        return OrluneIcons::glyph(OrluneIcons::sun);
    case OrluneTab::read:
        return OrluneIcons::glyph(OrluneIcons::book);
    case OrluneTab::know:
        return OrluneIcons::glyph(OrluneIcons::head);
    }
    return {};
}

// Counts up from the 1 key: know has raw value 2, so it gets Key_1 + 2, which is Key_3.
QKeySequence shortcut(OrluneTab tab) {
    // Qt maps Ctrl to the Command key on macOS.
    return QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_1 + raw(tab)));
}

} // namespace OrluneTabs
