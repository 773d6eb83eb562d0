#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

class TrayHostWatcher;
class TrayStatusItem;

// Where the status item lives: in the tray when the desktop has a tray host, otherwise in a
// window of its own that stays until a host arrives. The window is made on first need.
class TrayPresence : public QObject {
    Q_OBJECT

public:
    TrayPresence(TrayStatusItem* item, TrayHostWatcher* hosts, std::function<QWidget*()> makeWindow,
                 QObject* parent = nullptr);
    ~TrayPresence() override;

    void start();
    // Brings the window back when the item has no tray (the app was launched again).
    void showWindowIfNoTray();
    QWidget* window() const { return window_; }

private:
    void moveToTray();

    TrayStatusItem* item_;
    TrayHostWatcher* hosts_;
    std::function<QWidget*()> makeWindow_;
    QPointer<QWidget> window_;
};
