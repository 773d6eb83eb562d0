#pragma once

#include "StatusItem.h"

#include <QObject>

class QSystemTrayIcon;

class TrayStatusItem : public QObject, public StatusItem {
    Q_OBJECT

public:
    explicit TrayStatusItem(QObject* parent = nullptr);

    void setLook(const QIcon& icon, const QString& toolTip) override;
    void setMenu(QList<MenuEntry> entries) override;
    bool isShown() const override;

    TrayMenu* trayMenu() const { return menu_; }
    QSystemTrayIcon* trayIcon() const { return tray_; }

private:
    TrayMenu* menu_;
    QSystemTrayIcon* tray_;
};
