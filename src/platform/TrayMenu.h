#pragma once

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QMenu;

// One line of a menu: a separator, or a titled item that may be disabled or have an action.
struct MenuEntry {
    QString title;
    bool enabled = false;
    QKeySequence shortcut;
    std::function<void()> trigger;
    bool separator = false;
};

// The one QMenu handed to the tray. Tray hosts that mirror menus over D-Bus often miss a replaced
// QMenu, so the same menu is cleared and refilled, and only when what it shows changes. While it
// is open it keeps its items, and the latest contents are applied once it has closed, or when it
// opens again.
class TrayMenu : public QObject {
    Q_OBJECT

public:
    explicit TrayMenu(QObject* parent = nullptr);
    ~TrayMenu() override;

    QMenu* menu() const { return menu_; }
    void setEntries(QList<MenuEntry> entries);

private:
    void fill();

    QMenu* menu_;
    // The newest entries, and those the menu shows (their triggers are the ones its items run).
    QList<MenuEntry> entries_;
    QList<MenuEntry> shown_;
    bool open_ = false;
    bool pending_ = false;
};
