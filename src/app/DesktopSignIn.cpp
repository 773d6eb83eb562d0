/*
 * Passes each sign-in request to one controller, built by the first; asking for visibility builds
 * nothing.
 */
#include "DesktopSignIn.h"

#include "SignInWindowController.h"

DesktopSignIn::DesktopSignIn() = default;

// Defined here, where the controller's full type is known, as unique_ptr needs to delete it.
DesktopSignIn::~DesktopSignIn() = default;

void DesktopSignIn::presentLogin(std::function<void()> onSuccess) {
    if (!signIn_) {
        signIn_ = std::make_unique<SignInWindowController>();
    }
    signIn_->present(std::move(onSuccess));
}

bool DesktopSignIn::hasVisibleWindow() const {
    return signIn_ && signIn_->isVisible();
}
