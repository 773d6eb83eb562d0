/*
 * Builds the main window on demand, places it on its screen and drops it again when the release
 * watcher says so. The view-model is a child of the controller, so it survives each window and is
 * handed to the next one. Two sizes carry over as well: the one wanted and the one last given,
 * whose difference from the window's actual size reveals a resize by the user.
 */
#include "ThreadWindowController.h"

#include "OrluneAPIClient.h"
#include "OrluneNotifications.h"
#include "OrluneScreens.h"
#include "ScreenWindow.h"
#include "WindowPresenter.h"

#include <QScreen>
#include <algorithm>

ThreadWindowController::ThreadWindowController(std::function<void()> onOpenSettings,
                                               OrluneAppViewModel::CaptureFunction capture,
                                               QObject* parent)
    : QObject(parent),
      model_(new OrluneAppViewModel(std::move(onOpenSettings), std::move(capture), this)),
      release_([this] { releaseWindow(); }) {}

ThreadWindowController::~ThreadWindowController() {
    // The window has no parent to delete it. It goes here, while the view-model its QML uses still
    // exists, since child objects are deleted after this body.
    delete window_;
}

void ThreadWindowController::ensureWindow() {
    if (window_) {
        return;
    }
    window_ = new ScreenWindow;
    OrluneScreens::setUpWindow(window_, QSize(width, height), QSize(minimumWidth, minimumHeight),
                               QStringLiteral("app"), model_,
                               QStringLiteral("/Orlune/Main/OrluneAppView.qml"), "main window");
    // A rebuilt window starts at 520 by 800. Giving it the last placed size keeps rememberSize()
    // from taking that default for the user's choice and overwriting the wanted size.
    if (placedSize_.isValid()) {
        window_->resize(placedSize_);
    }
    release_.watch(window_);
}

void ThreadWindowController::releaseWindow() {
    // The size has to be read before the window is deleted, and the screen's view-model closed
    // only after the QML using it is gone.
    rememberSize();
    delete window_;
    model_->closeScreen();
}

void ThreadWindowController::rememberSize() {
    // On the first presentation the placed size is still invalid, so the window's initial 520 by
    // 800 becomes the wanted size.
    if (window_ && window_->size() != placedSize_) {
        wantedSize_ = window_->size();
    }
}

QRect ThreadWindowController::placement(const QRect& available, const QMargins& frame,
                                        const QSize& wanted) {
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    // With 720 pixels of free height and a 30 pixel title bar, a wanted height of 800 becomes 690.
    // With 500 free it stays at the minimum of 560 and overflows the area.
    const QSize content(
        std::max(minimumWidth, std::min(wanted.width(), available.width() - decoration.width())),
        std::max(minimumHeight,
                 std::min(wanted.height(), available.height() - decoration.height())));
    return WindowPresenter::centred(available, frame, content);
}

void ThreadWindowController::presentThread() {
    ensureWindow();
    if (const QScreen* screen = window_->screen()) {
        // A size the user chose is kept; one this controller shrank to fit a short screen is not,
        // so the window gets its full height back on a taller one.
        rememberSize();
        const QMargins frame = window_->frameMargins();
        // placement() includes the decoration, which is taken off again because resize() sets the
        // content size.
        placedSize_ =
            placement(screen->availableGeometry(), frame, wantedSize_).size().shrunkBy(frame);
        window_->resize(placedSize_);
    }
    WindowPresenter::present(window_);
}

void ThreadWindowController::presentConnect() {
    presentThread();
    OrluneNotifications::postShowConnect();
}

void ThreadWindowController::reloadSession() {
    OrluneNotifications::postRefreshThread();
}

bool ThreadWindowController::isVisible() const {
    return window_ && window_->isVisible();
}

QQuickWindow* ThreadWindowController::window() const {
    return window_;
}

OrluneAppViewModel::CaptureFunction ThreadWindowController::serviceCapture() {
    return [](const QString& text, OrluneAppViewModel::CaptureCompletion completion) {
        OrluneAPIClient::submitCapture(text, std::move(completion));
    };
}
