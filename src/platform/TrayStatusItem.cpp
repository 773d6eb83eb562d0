#include "TrayStatusItem.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

TrayStatusItem::TrayStatusItem(QObject* parent)
    : QObject(parent), menu_(new TrayMenu(this)), tray_(new QSystemTrayIcon(this)) {
    tray_->setContextMenu(menu_->menu());
    // A menu-bar item opens its menu on a plain click too.
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) {
                    menu_->menu()->popup(QCursor::pos());
                }
            });
}

void TrayStatusItem::setLook(const QIcon& icon, const QString& toolTip) {
    tray_->setIcon(icon);
    tray_->setToolTip(toolTip);
    // Qt refuses to show a tray icon that has no image yet, so it is shown with its first look.
    if (!tray_->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_->show();
    }
}

void TrayStatusItem::setMenu(QList<MenuEntry> entries) {
    menu_->setEntries(std::move(entries));
}

bool TrayStatusItem::isShown() const {
    return tray_->isVisible();
}
