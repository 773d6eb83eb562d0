/*
 * Answers a close event by hiding, without passing it to QQuickView.
 */
#include "ThreadWindow.h"

#include <QEvent>

bool ThreadWindow::event(QEvent* event) {
    if (event->type() == QEvent::Close) {
        event->ignore();
        hide();
        return true;
    }
    return QQuickView::event(event);
}
