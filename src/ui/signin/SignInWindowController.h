#pragma once

#include "SignInFlow.h"
#include "WindowRelease.h"

#include <QObject>
#include <QPointer>
#include <functional>

class SignInWindow;

// Owns the sign-in flow for the life of the app, and its window while it is wanted: the window is
// built when presented and destroyed once it has stayed closed for WindowRelease::grace. The
// flow, and with it a request still in flight and what to do after a sign-in, outlives the
// window. GUI thread only.
class SignInWindowController : public QObject {
    Q_OBJECT

public:
    explicit SignInWindowController(
        SignInFlow::Client client = SignInFlow::Client::service(),
        std::unique_ptr<AppleSignInProvider> apple = AppleSignInProvider::platformDefault(),
        QObject* parent = nullptr);
    ~SignInWindowController() override;

    // Starts the flow over at the e-mail step and brings the window to the front. After a
    // sign-in with app access the window hides and `onSuccess` runs, at most once per present().
    void present(std::function<void()> onSuccess);
    bool isVisible() const;

    SignInFlow* flow() const { return flow_; }
    // The window while it exists: from its presentation until its release after closing.
    SignInWindow* window() const;

private:
    void ensureWindow();
    void releaseWindow();

    SignInFlow* flow_;
    QPointer<SignInWindow> window_;
    WindowRelease release_;
};
