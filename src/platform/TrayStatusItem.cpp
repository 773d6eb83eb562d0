#include "TrayStatusItem.h"

#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

TrayStatusItem::TrayStatusItem(QObject* parent) : QObject(parent), menu_(new TrayMenu(this)) {}

void TrayStatusItem::setLook(const QIcon& icon, const QString& toolTip) {
    icon_ = icon;
    toolTip_ = toolTip;
    if (tray_) {
        tray_->setIcon(icon);
        tray_->setToolTip(toolTip);
    }
}

void TrayStatusItem::setMenu(QList<MenuEntry> entries) {
    menu_->setEntries(std::move(entries));
}

bool TrayStatusItem::isShown() const {
    return tray_ && tray_->isVisible();
}

void TrayStatusItem::show() {
    if (tray_) {
        return;
    }
    tray_ = new QSystemTrayIcon(this);
    // A host reads the icon, tooltip and menu when the item registers, so they come first.
    tray_->setIcon(icon_);
    tray_->setToolTip(toolTip_);
    tray_->setContextMenu(menu_->menu());
    // A menu-bar item opens its menu on a plain click too.
    connect(tray_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger) {
                    menu_->menu()->popup(QCursor::pos());
                }
            });
    tray_->show();
}
