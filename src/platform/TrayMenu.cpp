#include "TrayMenu.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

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
    menu_->clear();
    for (const MenuEntry& entry : std::as_const(entries_)) {
        if (entry.separator) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(entry.title);
        action->setEnabled(entry.enabled);
        action->setShortcut(entry.shortcut);
        if (entry.trigger) {
            connect(action, &QAction::triggered, this, [trigger = entry.trigger] { trigger(); });
        }
    }
}
