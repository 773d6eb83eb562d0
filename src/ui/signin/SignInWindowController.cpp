/*
 * Builds the sign-in window on demand around a flow that outlives it, and deletes it when release_
 * calls back; a later presentation then builds a new one on the same flow.
 */
#include "SignInWindowController.h"

#include "SignInWindow.h"
#include "WindowPresenter.h"

SignInWindowController::SignInWindowController(SignInFlow::Client client,
                                               std::unique_ptr<AppleSignInProvider> apple,
                                               QObject* parent)
    : QObject(parent), flow_(new SignInFlow(std::move(client), std::move(apple), this)),
      release_([this] { releaseWindow(); }) {
    connect(flow_, &SignInFlow::signedIn, this, [this] {
        if (window_) {
            window_->hide();
        }
    });
}

SignInWindowController::~SignInWindowController() {
    // The window has no parent, so it is deleted here, while flow_, a child that QObject destroys
    // later, is still there for it.
    delete window_;
}

void SignInWindowController::present(std::function<void()> onSuccess) {
    ensureWindow();
    flow_->start(std::move(onSuccess));
    WindowPresenter::present(window_);
}

bool SignInWindowController::isVisible() const {
    return window_ && window_->isVisible();
}

SignInWindow* SignInWindowController::window() const {
    return window_;
}

void SignInWindowController::ensureWindow() {
    if (window_) {
        return;
    }
    window_ = new SignInWindow(flow_);
    // The release watches the window the widget is shown in, made here rather than at show().
    window_->winId();
    release_.watch(window_->windowHandle());
}

void SignInWindowController::releaseWindow() {
    // QPointer turns null by itself, so the next ensureWindow() builds afresh.
    delete window_;
}
