#pragma once

#include "AppWindows.h"

class SignInWindowController;

// The sign-in window behind AppWindows. Its controller is created on first use and kept for the
// life of the app; the window is given back once it has stayed closed for a while. Linked into the
// sign-in module, and straight into tests that follow the route to it.
class DesktopSignIn : public AppSignInWindow {
public:
    DesktopSignIn();
    ~DesktopSignIn() override;
    DesktopSignIn(const DesktopSignIn&) = delete;
    DesktopSignIn& operator=(const DesktopSignIn&) = delete;

    void presentLogin(std::function<void()> onSuccess) override;
    bool hasVisibleWindow() const override;

    // The window's controller once the route has been used; none before.
    SignInWindowController* signInWindow() const { return signIn_.get(); }

private:
    std::unique_ptr<SignInWindowController> signIn_;
};
