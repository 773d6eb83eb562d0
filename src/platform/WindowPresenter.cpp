#include "WindowPresenter.h"

#include "WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace WindowPresenter {

QRect centred(const QRect& available, const QMargins& frame, const QSize& size) {
    QRect outer(QPoint(), size.grownBy(frame));
    outer.moveCenter(available.center());
    outer.moveTop(std::max(outer.top(), available.top()));
    outer.moveLeft(std::max(outer.left(), available.left()));
    return outer;
}

std::optional<QPoint> framePosition(QStringView platformName, const QRect& available,
                                    const QMargins& frame, const QSize& size) {
    if (!WindowSystem::appPlacesWindows(platformName)) {
        return std::nullopt;
    }
    return centred(available, frame, size).topLeft();
}

void present(QWindow* window) {
    // Made now, so that its frame is known where the platform knows it before the window shows.
    window->create();
    if (const QScreen* screen = window->screen()) {
        // Placed by its frame, so the title bar lands where intended even before the window
        // manager has said how tall it is.
        if (const std::optional<QPoint> at =
                framePosition(QGuiApplication::platformName(), screen->availableGeometry(),
                              window->frameMargins(), window->size())) {
            window->setFramePosition(*at);
        }
    }
    window->show();
    window->raise();
    if (WindowSystem::appPlacesWindows()) {
        window->requestActivate();
    }
}

void present(QWidget* window) {
    // A widget takes its size from its layout when first shown; placing it needs that size now.
    if (!window->testAttribute(Qt::WA_Resized)) {
        window->adjustSize();
    }
    // Made now, as the window above: a top-level widget's native window is its QWindow.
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
