/*
 * Handles the close event itself, so QQuickView never sees it.
 */
#include "ScreenWindow.h"

#include <QEvent>

bool ScreenWindow::event(QEvent* event) {
    if (event->type() == QEvent::Close) {
        event->ignore();
        hide();
        return true;
    }
    return QQuickView::event(event);
}
