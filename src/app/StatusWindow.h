#pragma once

#include <QWidget>

class OrluneMenuApp;
class QLabel;
class QMenu;

// Stands in for the tray item on desktops without a tray host: the orb, the status line and a
// button that opens the same menu. Shown at launch and whenever the app is opened again.
class StatusWindow : public QWidget {
    Q_OBJECT

public:
    StatusWindow(OrluneMenuApp* app, QMenu* menu);

    void refresh();

private:
    OrluneMenuApp* app_;
    QLabel* orb_;
    QLabel* header_;
};
