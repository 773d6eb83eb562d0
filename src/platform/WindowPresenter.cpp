#include "WindowPresenter.h"

#include "WindowSystem.h"

#include <QGuiApplication>
#include <QScreen>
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

} // namespace WindowPresenter
