#pragma once

#include "AppleSignInProvider.h"
#include "OrluneAuthClient.h"
#include "SecretStore.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QWindow;

// Signing in, without the window that shows it: an e-mail address, then the six-digit code the
// service mails, and a waitlist notice for accounts without app access; Sign in with Apple where
// the platform has it. It checks what the user typed, sends the requests, drops answers meant for
// an earlier showing and keeps the session in OrluneAuthStore. A window draws its state, hands it
// what the user types and presses, and redraws on changed(). One flow lives for the whole process,
// so an answer that arrives after its window was closed, or released, still counts.
// GUI thread only.
class SignInFlow : public QObject {
    Q_OBJECT

public:
    enum class Step { Email, Code, Waitlist };

    // The three sign-in calls, the service's unless a test scripts them.
    struct Client {
        std::function<void(const QString& email, OrluneAuthClient::CodeCompletion)> requestCode;
        std::function<void(const QString& email, const QString& code,
                           OrluneAuthClient::SessionCompletion)>
            verifyCode;
        std::function<void(const QString& identityToken, OrluneAuthClient::SessionCompletion)>
            signInWithApple;

        static Client service();
    };

    explicit SignInFlow(
        Client client = Client::service(),
        std::unique_ptr<AppleSignInProvider> apple = AppleSignInProvider::platformDefault(),
        QObject* parent = nullptr);
    ~SignInFlow() override;

    // Starts over at the e-mail step with empty inputs; answers still on their way belong to the
    // earlier showing and are dropped. After a sign-in with app access signedIn() is emitted and
    // `onSuccess` runs, at most once per start().
    void start(std::function<void()> onSuccess);

    // What the user typed into the two fields.
    void setEmail(const QString& email);
    void setCode(const QString& code);

    // The primary button, or Return in a field: sends the code, or verifies it; on the waitlist
    // step it does nothing.
    void primaryAction();
    // "Use a different email".
    void showEmailStep();
    // "Continue with Apple", its sheet over `anchor`.
    void startAppleSignIn(QWindow* anchor);

    Step step() const { return step_; }
    const QString& email() const { return email_; }
    const QString& code() const { return code_; }
    // A request or the keyring is answering: the inputs and buttons (but "Use a different
    // email") wait for it, so at most one request is in flight.
    bool busy() const { return busy_; }
    // What went wrong last, as the service or the keyring put it; empty when nothing did.
    const QString& error() const { return error_; }
    bool appleOffered() const;

    QString subtitle() const;
    QString primaryTitle() const;
    // Empty until the waitlist step.
    QString waitlistText() const;

signals:
    // Any of the state above changed.
    void changed();
    // The code is on its way: the code field is where the user types next.
    void codeSent();
    // Signed in with app access: the window's work is done.
    void signedIn();

private:
    void sendCode();
    void verifyCode();
    void appleAuthorizationFinished(const AppleAuthorization& authorization);
    OrluneAuthClient::SessionCompletion sessionCompletion();
    void signInFinished(const OrluneAuthClient::SessionResult& result);
    void save(const OrluneSession& session);
    void sessionSaved(const OrluneSession& session, SecretStore::Status status);
    // A completion that hands its answer to `done` only while this flow exists and is still on
    // the showing that asked.
    template <typename Done> auto whileShowing(Done done);

    Client client_;
    std::unique_ptr<AppleSignInProvider> apple_;

    std::function<void()> onSuccess_;
    Step step_ = Step::Email;
    // Counts the showings, so that an answer to an earlier one can be told apart.
    quint64 showing_ = 0;
    QString email_;
    QString code_;
    QString error_;
    bool busy_ = false;
    // The normalised address the code was sent to.
    QString pendingEmail_;
    // A session the service issued but the keyring refused; the next press tries it again.
    std::optional<OrluneSession> unsaved_;
};
