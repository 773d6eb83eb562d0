#pragma once

#include "TrayMenu.h"

#include <QIcon>

// The app's item in the desktop's tray (status area).
class StatusItem {
public:
    virtual ~StatusItem() = default;

    virtual void setLook(const QIcon& icon, const QString& toolTip) = 0;
    virtual void setMenu(QList<MenuEntry> entries) = 0;
    // Whether a tray host shows the item; without one the app offers its menu another way.
    virtual bool isShown() const = 0;
};
