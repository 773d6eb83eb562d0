#pragma once

#include "AppleSignInProvider.h"
#include "OrluneAuthClient.h"
#include "SecretStore.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The small sign-in window: an e-mail address, then the six-digit code the service mails, and a
// waitlist notice for accounts without app access; Sign in with Apple where the platform has it.
// One controller lives for the whole process; closing the window only hides it.
class LoginWindowController : public QObject {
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

    explicit LoginWindowController(
        Client client = Client::service(),
        std::unique_ptr<AppleSignInProvider> apple = AppleSignInProvider::platformDefault());
    ~LoginWindowController() override;

    // Starts over at the e-mail step and brings the window to the front. After a sign-in with
    // app access the window hides and `onSuccess` runs, at most once per present().
    void present(std::function<void()> onSuccess);

    Step step() const { return step_; }
    QWidget* window() const { return window_; }

private:
    void buildUI();
    void renderStep();
    void primaryAction();
    void showEmailStep();
    void startAppleSignIn();
    void appleAuthorizationFinished(const AppleAuthorization& authorization);
    void sendCode();
    void verifyCode();
    OrluneAuthClient::SessionCompletion sessionCompletion();
    void signInFinished(const OrluneAuthClient::SessionResult& result);
    void save(const OrluneSession& session);
    void sessionSaved(const OrluneSession& session, SecretStore::Status status);
    void showError(const QString& message);
    void setLoading(bool on);
    QLineEdit* field(const QString& name, const QString& placeholder);

    Client client_;
    std::unique_ptr<AppleSignInProvider> apple_;

    std::function<void()> onSuccess_;
    Step step_ = Step::Email;
    // Counts the showings, so that an answer to an earlier one can be told apart.
    quint64 showing_ = 0;
    QString pendingEmail_;
    // A session the service issued but the keyring refused; the next press tries it again.
    std::optional<OrluneSession> unsaved_;

    QWidget* window_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* subtitleLabel_ = nullptr;
    QLineEdit* emailField_ = nullptr;
    QLineEdit* codeField_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QPushButton* primaryButton_ = nullptr;
    QPushButton* appleButton_ = nullptr;
    QPushButton* backButton_ = nullptr;
    QLabel* waitlistLabel_ = nullptr;
    QWidget* divider_ = nullptr;
    QVBoxLayout* stack_ = nullptr;
};
