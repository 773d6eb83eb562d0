#include "TrayMenu.h"

#include <QAction>
#include <QMenu>
#include <QTimer>
#include <algorithm>

TrayMenu::TrayMenu(QObject* parent) : QObject(parent), menu_(new QMenu) {
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        // Hosts that mirror the menu over D-Bus may never say that it closed; a new opening
        // shows the newest contents either way, since nothing is on screen yet.
        open_ = true;
        if (pending_) {
            fill();
        }
    });
    connect(menu_, &QMenu::aboutToHide, this, [this] {
        open_ = false;
        // After the click that closed the menu has been delivered to its action.
        QTimer::singleShot(0, this, [this] {
            if (pending_ && !open_) {
                fill();
            }
        });
    });
}

TrayMenu::~TrayMenu() {
    delete menu_;
}

namespace {

// Whether two menus look the same: their actions may differ, what the user sees does not.
bool looksAlike(const QList<MenuEntry>& a, const QList<MenuEntry>& b) {
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](const MenuEntry& x, const MenuEntry& y) {
            return x.separator == y.separator && x.title == y.title && x.enabled == y.enabled &&
                   x.shortcut == y.shortcut && bool(x.trigger) == bool(y.trigger);
        });
}

} // namespace

void TrayMenu::setEntries(QList<MenuEntry> entries) {
    entries_ = std::move(entries);
    if (open_) {
        pending_ = true;
        return;
    }
    fill();
}

void TrayMenu::fill() {
    pending_ = false;
    // The periodic refresh mostly finds the menu as it was. Refilling it anyway would send a
    // tray host that mirrors it over D-Bus a new layout each time, waking the host for nothing.
    const bool unchanged = looksAlike(entries_, shown_);
    shown_ = entries_;
    if (unchanged) {
        return;
    }
    menu_->clear();
    for (qsizetype i = 0; i < shown_.size(); ++i) {
        const MenuEntry& entry = shown_.at(i);
        if (entry.separator) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(entry.title);
        action->setEnabled(entry.enabled);
        action->setShortcut(entry.shortcut);
        if (entry.trigger) {
            connect(action, &QAction::triggered, this, [this, i] { shown_.at(i).trigger(); });
        }
    }
}
