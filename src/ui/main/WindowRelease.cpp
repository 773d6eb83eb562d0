#include "WindowRelease.h"

#include "OrluneScreens.h"
#include "ScreenClock.h"

#include <QTimer>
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
    OrluneScreens::clock().after(grace, this, [this, change] {
        if (change != changes_ || !window_ || window_->isVisible()) {
            return;
        }
        window_ = nullptr;
        release_();
        trimHeapSoon();
    });
}

void WindowRelease::trimHeapSoon() {
#if defined(__GLIBC__)
    QTimer::singleShot(0, [] { malloc_trim(0); });
#endif
}
