#pragma once

#include "StatusItem.h"

#include <QObject>

class QSystemTrayIcon;

// The status item as a QSystemTrayIcon. The icon is made only once a tray host exists (show()):
// Qt settles for the whole process, the first time one is made, whether the StatusNotifierItem
// protocol is available, so one made before the panel starts would never reach it.
class TrayStatusItem : public QObject, public StatusItem {
    Q_OBJECT

public:
    explicit TrayStatusItem(QObject* parent = nullptr);

    void setLook(const QIcon& icon, const QString& toolTip) override;
    void setMenu(QList<MenuEntry> entries) override;
    bool isShown() const override;

    // Puts the item in the tray with its latest look and menu.
    void show();

    TrayMenu* trayMenu() const { return menu_; }
    // None until show().
    QSystemTrayIcon* trayIcon() const { return tray_; }

private:
    TrayMenu* menu_;
    QSystemTrayIcon* tray_ = nullptr;
    QIcon icon_;
    QString toolTip_;
};
