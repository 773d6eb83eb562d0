/*
 * Takes the user from a typed address or an Apple credential to a session held in the keyring.
 * Both routes meet in signInFinished, go on through save, and end in sessionSaved, which chooses
 * between the waitlist step, the success callback and a retry. Answers come back through
 * whileShowing, which drops those asked for before the latest start(). busy_ stays set from the
 * service call through the keyring write that follows it, so whichever step ends that chain has to
 * clear it and emit changed().
 */
#include "SignInFlow.h"

#include "OrluneAuthStore.h"
#include "ServiceOrigin.h"

#include <QPointer>
#include <QStringDecoder>
#include <QSysInfo>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Six characters, each numeric in Unicode's sense, so digits of any script pass.
bool isSixDigitCode(const QString& code) {
    // Counted as code points, since a digit outside the basic plane takes two UTF-16 units and
    // would make six digits look like more.
    const QList<uint> characters = code.toUcs4();
    return characters.size() == 6 && std::all_of(characters.begin(), characters.end(),
                                                 [](uint c) { return QChar::isNumber(c); });
}

// The word after "orlune for" in the first step's subtitle.
QString platformWord() {
#if defined(Q_OS_MACOS)
    return u"mac"_s;
#elif defined(Q_OS_WIN)
    return u"windows"_s;
#else
    return QSysInfo::kernelType();
#endif
}

// Expects a failed status. ok is listed only to keep the switch complete and would read as a
// missing keyring, so sessionSaved tests for it first.
QString saveFailure(SecretStore::Status status) {
    switch (status) {
    case SecretStore::Status::locked:
        return u"Session not saved: the keyring is locked"_s;
    case SecretStore::Status::declined:
        return u"Session not saved: you declined the keyring prompt"_s;
    case SecretStore::Status::unavailable:
    case SecretStore::Status::ok:
        break;
    }
    return u"Session not saved: no keyring is available"_s;
}

} // namespace

SignInFlow::Client SignInFlow::Client::service() {
    return {
        .requestCode = &OrluneAuthClient::requestCode,
        .verifyCode = &OrluneAuthClient::verifyCode,
        .signInWithApple = &OrluneAuthClient::signInWithApple,
    };
}

SignInFlow::SignInFlow(Client client, std::unique_ptr<AppleSignInProvider> apple, QObject* parent)
    : QObject(parent), client_(std::move(client)), apple_(std::move(apple)) {}

SignInFlow::~SignInFlow() = default;

// Stands ahead of its callers because a deduced return type must be known where it is used. The
// counter is copied when the request is made: asked during showing 3, an answer that arrives after
// start() has moved on to 4 does nothing. The QPointer is tested first, as the flow may be gone by
// then.
template <typename Done> auto SignInFlow::whileShowing(Done done) {
    return
        [self = QPointer(this), showing = showing_, done = std::move(done)](const auto&... answer) {
            if (!self.isNull() && self->showing_ == showing) {
                done(*self, answer...);
            }
        };
}

void SignInFlow::start(std::function<void()> onSuccess) {
    onSuccess_ = std::move(onSuccess);
    // From here on, answers to earlier requests are ignored. They can no longer clear busy_, so it
    // is reset below; otherwise the new showing could stay blocked.
    ++showing_;
    step_ = Step::Email;
    pendingEmail_.clear();
    unsaved_.reset();
    email_.clear();
    code_.clear();
    error_.clear();
    busy_ = false;
    emit changed();
}

void SignInFlow::setEmail(const QString& email) {
    // Unchanged text emits nothing, so a window that writes the text back while redrawing does not
    // set off another round.
    if (email != email_) {
        email_ = email;
        emit changed();
    }
}

void SignInFlow::setCode(const QString& code) {
    if (code != code_) {
        code_ = code;
        emit changed();
    }
}

bool SignInFlow::appleOffered() const {
    return apple_ && apple_->isAvailable();
}

QString SignInFlow::subtitle() const {
    switch (step_) {
    case Step::Email:
        break;
    case Step::Code:
        return u"Check your inbox for a six-digit code"_s;
    case Step::Waitlist:
        return u"invite-only beta"_s;
    }
    return u"orlune for "_s + platformWord() + u" \u2014 sign in to continue"_s;
}

QString SignInFlow::primaryTitle() const {
    const bool code = step_ == Step::Code;
    if (busy_) {
        return code ? u"Verifying\u2026"_s : u"Sending\u2026"_s;
    }
    return code ? u"Verify"_s : u"Send code"_s;
}

QString SignInFlow::waitlistText() const {
    if (step_ != Step::Waitlist) {
        return {};
    }
    return u"You are signed in, but Orlune is invite-only right now. Join the waitlist at "_s +
           ServiceOrigin::url().host() + u" or return with an invite code."_s;
}

void SignInFlow::primaryAction() {
    if (busy_) {
        return;
    }
    // The steps below only set error_, busy_ or step_ before returning; the one changed() at the
    // end announces whatever they left.
    error_.clear();
    switch (step_) {
    case Step::Email:
        sendCode();
        break;
    case Step::Code:
        // The service has used up the code; only the keyring has to be asked again.
        if (unsaved_) {
            // Set before save, because a store that answers at once runs sessionSaved inside this
            // call, and that clears the flag again.
            busy_ = true;
            // Emptied before the attempt, so that sessionSaved can put the session back if the
            // keyring refuses once more.
            save(*std::exchange(unsaved_, std::nullopt));
        } else {
            verifyCode();
        }
        break;
    case Step::Waitlist:
        break;
    }
    emit changed();
}

// Unlike start(), this keeps the typed address and the current showing, but gives up a session
// still waiting for its keyring retry.
void SignInFlow::showEmailStep() {
    step_ = Step::Email;
    unsaved_.reset();
    error_.clear();
    emit changed();
}

void SignInFlow::sendCode() {
    const QString email = email_.trimmed().toLower();
    if (!email.contains(u'@') || !email.contains(u'.')) {
        error_ = u"Enter a valid email"_s;
        return;
    }
    // Kept apart from email_, so that editing the field later does not change the address the code
    // is verified against.
    pendingEmail_ = email;
    busy_ = true;
    client_.requestCode(
        email, whileShowing([](SignInFlow& flow,
                               const std::optional<OrluneAuthClient::ClientError>& failure) {
            flow.busy_ = false;
            if (failure) {
                flow.error_ = failure->message;
            } else {
                flow.step_ = Step::Code;
                flow.code_.clear();
            }
            // changed() goes first, so the window can show the code step before codeSent() asks
            // for the focus there.
            emit flow.changed();
            if (!failure) {
                emit flow.codeSent();
            }
        }));
}

void SignInFlow::verifyCode() {
    // The code was mailed to an address of this showing; without one there is nothing to verify.
    if (pendingEmail_.isEmpty()) {
        step_ = Step::Email;
        error_ = u"Enter a valid email"_s;
        return;
    }
    const QString code = code_.trimmed();
    if (!isSixDigitCode(code)) {
        error_ = u"Enter the 6-digit code"_s;
        return;
    }
    busy_ = true;
    client_.verifyCode(pendingEmail_, code, sessionCompletion());
}

OrluneAuthClient::SessionCompletion SignInFlow::sessionCompletion() {
    return whileShowing([](SignInFlow& flow, const OrluneAuthClient::SessionResult& result) {
        flow.signInFinished(result);
    });
}

void SignInFlow::startAppleSignIn(QWindow* anchor) {
    if (busy_) {
        return;
    }
    error_.clear();
    emit changed();
    // Tested only after the old error has been cleared and announced; apple_ may be null.
    if (!apple_) {
        return;
    }
    // Nothing is disabled while the platform's sheet is up; it answers once.
    apple_->authorize(anchor,
                      whileShowing([](SignInFlow& flow, const AppleAuthorization& authorization) {
                          flow.appleAuthorizationFinished(authorization);
                      }));
}

void SignInFlow::appleAuthorizationFinished(const AppleAuthorization& authorization) {
    switch (authorization.outcome) {
    case AppleAuthorization::Outcome::Cancelled:
        return;
    case AppleAuthorization::Outcome::Failed:
        error_ = u"Apple sign-in failed \u2014 try email instead"_s;
        emit changed();
        return;
    case AppleAuthorization::Outcome::Credential:
        break;
    }
    QString identityToken;
    bool usable = false;
    if (authorization.identityToken) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Assigning to a QString is what runs the conversion, so hasError() means something only
        // after this line. Stateless makes a sequence cut off at the end count as an error too.
        identityToken = decoder.decode(*authorization.identityToken);
        usable = !decoder.hasError();
    }
    if (!usable) {
        error_ = u"Apple sign-in failed"_s;
        emit changed();
        return;
    }
    busy_ = true;
    emit changed();
    client_.signInWithApple(identityToken, sessionCompletion());
}

void SignInFlow::signInFinished(const OrluneAuthClient::SessionResult& result) {
    if (!result.ok()) {
        busy_ = false;
        error_ = result.error().message;
        emit changed();
        return;
    }
    // busy_ stays set on success; sessionSaved clears it once the keyring has answered.
    save(result.value());
}

void SignInFlow::save(const OrluneSession& session) {
    // Still busy until the keyring has answered, which may take as long as its prompt is up.
    OrluneAuthStore::save(session,
                          whileShowing([session](SignInFlow& flow, SecretStore::Status status) {
                              flow.sessionSaved(session, status);
                          }));
}

void SignInFlow::sessionSaved(const OrluneSession& session, SecretStore::Status status) {
    busy_ = false;
    // Not kept means not signed in: say why, and let the user try again from here.
    if (status != SecretStore::Status::ok) {
        error_ = saveFailure(status);
        // Only the code step's button retries a stored session. On the e-mail step the next press
        // sends a new code, so nothing is kept there.
        if (step_ == Step::Code) {
            unsaved_ = session;
        }
        emit changed();
        return;
    }
    // Saved even without app access: the user is signed in and waits on the list.
    if (!session.hasAppAccess) {
        // onSuccess_ is left uncalled, since the user has no app access yet.
        step_ = Step::Waitlist;
        emit changed();
        return;
    }
    emit changed();
    emit signedIn();
    // Taken before the call, so a callback that starts over installs its own.
    const std::function<void()> onSuccess = std::exchange(onSuccess_, nullptr);
    if (onSuccess) {
        onSuccess();
    }
}
