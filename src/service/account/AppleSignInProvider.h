#pragma once

#include <QByteArray>
#include <functional>
#include <memory>
#include <optional>

class QWindow;

// How one Sign in with Apple attempt ended.
struct AppleAuthorization {
    enum class Outcome {
        Credential, // Apple returned an Apple ID credential
        Cancelled,  // the user dismissed the system sheet
        Failed,     // anything else went wrong
    };

    Outcome outcome = Outcome::Failed;
    // The credential's identity token, exactly as Apple returned it; none when it carried none.
    std::optional<QByteArray> identityToken;
};

// The platform's Sign in with Apple service: an Apple ID request with the e-mail and full-name
// scopes, presented over a window of the app.
class AppleSignInProvider {
public:
    virtual ~AppleSignInProvider() = default;

    // False where the platform offers no Sign in with Apple; the sign-in window then hides it.
    virtual bool isAvailable() const = 0;
    // Starts one request, its sheet over `anchor` (none: the app's first window). `completion`
    // runs once, on the main thread, after authorize() returned.
    virtual void authorize(QWindow* anchor, std::function<void(AppleAuthorization)> completion) = 0;

    // The provider of the platform the app runs on.
    static std::unique_ptr<AppleSignInProvider> platformDefault();
};
