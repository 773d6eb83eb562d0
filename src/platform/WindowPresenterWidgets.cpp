#include "WindowPresenter.h"
#include "WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

// Apart from the QWindow overload, so that a program whose windows are all Qt Quick links no
// Qt Widgets for it.
namespace WindowPresenter {

void present(QWidget* window) {
    // A widget takes its size from its layout when first shown; placing it needs that size now.
    if (!window->testAttribute(Qt::WA_Resized)) {
        window->adjustSize();
    }
    // Made now, as present(QWindow*) makes its window: a top-level widget's native window is
    // its QWindow.
    window->winId();
    if (const QScreen* screen = window->screen()) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        if (const std::optional<QPoint> at =
                framePosition(QGuiApplication::platformName(), screen->availableGeometry(), frame,
                              window->size())) {
            // A window's position is that of its frame.
            window->move(*at);
        }
    }
    window->show();
    window->raise();
    if (WindowSystem::appPlacesWindows()) {
        window->activateWindow();
    }
}

} // namespace WindowPresenter
