#include "WindowRelease.h"

#include "BackgroundJobs.h"
#include "LibraryPages.h"
#include "ScreenClock.h"

#include <QFont>
#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

WindowRelease::WindowRelease(std::function<void()> release, QObject* parent)
    : QObject(parent), release_(std::move(release)) {}

void WindowRelease::watch(QWindow* window) {
    if (window_) {
        disconnect(window_, nullptr, this, nullptr);
    }
    window_ = window;
    ++changes_;
    connect(window, &QWindow::visibleChanged, this, &WindowRelease::visibilityChanged);
}

void WindowRelease::visibilityChanged(bool visible) {
    const quint64 change = ++changes_;
    if (visible) {
        return;
    }
    ScreenClock::current().after(grace, this, [this, change] {
        if (change != changes_ || !window_ || window_->isVisible()) {
            return;
        }
        window_ = nullptr;
        release_();
        trimHeapSoon();
    });
}

namespace {

// What only the windows run or read: Qt Quick and QML with their plugins, the windows' own module,
// and the fonts their text was drawn in (the tray menu reads its own again when it next opens).
bool windowsOnly(const QByteArray& path) {
    const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
    return name.startsWith("libQt6Quick") || name.startsWith("libQt6Qml") ||
           name.startsWith("orlune-windows") || path.contains("/qt6/qml/") ||
           path.contains("/fonts/");
}

bool quickWindowVisible() {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](const QWindow* window) {
        // By name: the sign-in window's module has no Qt Quick to cast with.
        return window->isVisible() && window->inherits("QQuickWindow");
    });
}

} // namespace

void WindowRelease::trimHeapSoon() {
    QTimer::singleShot(0, [] {
        if (!quickWindowVisible()) {
            // The windows' font engines outlive them in the font cache: FreeType faces with
            // their glyphs and shaping data, and the font files they map; a few MiB in all. Text
            // still on screen, such as the tray menu's, holds its engines and keeps them;
            // anything else loads them again when it next draws.
            QFont::cleanup();
            // The code and constants those ran, read again from their files on the next open.
            BackgroundJobs::pool().start([] {
                BackgroundJobs::lowerPriority(BackgroundJobs::Priority::utility);
                LibraryPages::pageOut(windowsOnly);
            });
        }
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
    });
}
