/*
 * Consumes close events by hiding the window; other events reach QQuickView.
 */
#include "SettingsWindow.h"

#include <QEvent>

bool SettingsWindow::event(QEvent* event) {
    if (event->type() == QEvent::Close) {
        event->ignore();
        hide();
        return true;
    }
    return QQuickView::event(event);
}
