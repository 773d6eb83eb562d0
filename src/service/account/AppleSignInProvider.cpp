/*
 * Supplies a Sign in with Apple provider that reports itself unavailable and answers each request
 * with Failed and no token.
 */
#include "AppleSignInProvider.h"

#include <QTimer>

namespace {

// Linux has no system Sign in with Apple.
class UnavailableAppleSignIn final : public AppleSignInProvider {
public:
    bool isAvailable() const override { return false; }

    void authorize(QWindow*, std::function<void(AppleAuthorization)> completion) override {
        // A zero timer holds the callback back until the event loop runs, so it cannot re-enter
        // the caller.
        QTimer::singleShot(0, [completion = std::move(completion)] {
            completion({AppleAuthorization::Outcome::Failed, std::nullopt});
        });
    }
};

} // namespace

std::unique_ptr<AppleSignInProvider> AppleSignInProvider::platformDefault() {
    return std::make_unique<UnavailableAppleSignIn>();
}
