/*
 * Runs the sign-in window as a small state machine: step_ picks what is visible, and the service's
 * or the keyring's answers move it on. An e-mail sign-in goes from sendCode() to verifyCode();
 * that path and the Apple one meet in signInFinished(), then save() and sessionSaved(), which
 * alone decides between success, the waitlist and another try. Callbacks carry a QPointer and the
 * showing_ number they were made under, and do nothing once the controller is gone or present()
 * has raised the number. Inputs are disabled while a service call or a save is under way, and each
 * path that ends must enable them again.
 */
#include "LoginWindowController.h"

#include "OrluneAuthStore.h"
#include "ServiceOrigin.h"
#include "WindowSystem.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStringDecoder>
#include <QSysInfo>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr int windowWidth = 400;
constexpr int windowHeight = 460;
constexpr int sideMargin = 28;
constexpr int topMargin = 54;
constexpr int spacing = 12;
// 400 - 2 * 28 = 344 pixels: the width inside the side margins, to which showError() fits its
// text.
constexpr int stackWidth = windowWidth - 2 * sideMargin;
// Used twice, for the error label's greatest height and for the number of lines showError() keeps;
// the two must agree or text would be clipped.
constexpr int errorLines = 4;

// A dark, HUD-like window. Colours are white levels and the mint accent of the product.
const char* const styleSheet = R"(
#loginWindow {
    background: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #28282c, stop: 1 #1a1a1d);
}
#titleLabel { color: #ffffff; font-size: 28px; font-weight: 500; }
#subtitleLabel { color: rgb(140, 140, 140); font-size: 11px; }
#dividerLabel { color: rgb(115, 115, 115); font-size: 10px; font-weight: 500; }
#dividerLine { background: rgba(255, 255, 255, 0.14); }
QLineEdit {
    color: #ffffff;
    background: rgb(20, 20, 20);
    border: 1px solid rgba(255, 255, 255, 0.16);
    border-radius: 6px;
    padding: 0 9px;
    min-height: 30px;
    font-size: 14px;
    selection-background-color: rgba(127, 237, 199, 0.35);
}
QLineEdit:disabled { color: rgb(120, 120, 120); }
#errorLabel { color: rgb(255, 69, 58); font-size: 11px; }
#primaryButton {
    color: rgb(8, 38, 28);
    background: rgb(127, 237, 199);
    border: none;
    border-radius: 6px;
    min-height: 32px;
    font-size: 12px;
    font-weight: 600;
}
#primaryButton:hover { background: rgb(150, 242, 211); }
#primaryButton:pressed { background: rgb(104, 212, 176); }
#primaryButton:disabled { color: rgba(8, 38, 28, 0.6); background: rgba(127, 237, 199, 0.5); }
#appleButton {
    color: #ffffff;
    background: rgba(255, 255, 255, 0.12);
    border: 1px solid rgba(255, 255, 255, 0.10);
    border-radius: 6px;
    min-height: 32px;
    font-size: 12px;
    font-weight: 500;
}
#appleButton:hover { background: rgba(255, 255, 255, 0.18); }
#appleButton:disabled { color: rgba(255, 255, 255, 0.4); }
#backButton {
    color: rgb(140, 140, 140);
    background: transparent;
    border: none;
    padding: 0;
    font-size: 11px;
}
#backButton:hover { color: rgb(190, 190, 190); }
#waitlistLabel { color: rgb(179, 179, 179); font-size: 12px; }
)";

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(name);
    result->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Plain text keeps Qt from reading markup into a string, which matters for the error label
    // because it shows messages sent by the service.
    result->setTextFormat(Qt::PlainText);
    return result;
}

// "OR" centred on a hairline the width of the stack.
QWidget* makeDivider(QWidget* parent) {
    auto* divider = new QWidget(parent);
    divider->setObjectName(u"divider"_s);
    divider->setFixedSize(windowWidth - 2 * sideMargin, 20);
    auto* row = new QHBoxLayout(divider);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // Each call makes a new hairline; the two get the same stretch factor, 1, so the word between
    // them stays centred.
    const auto line = [divider] {
        auto* hairline = new QWidget(divider);
        hairline->setObjectName(u"dividerLine"_s);
        hairline->setAttribute(Qt::WA_StyledBackground);
        hairline->setFixedHeight(1);
        return hairline;
    };
    row->addWidget(line(), 1, Qt::AlignVCenter);
    row->addWidget(label(u"dividerLabel"_s, u"OR"_s, divider), 0, Qt::AlignCenter);
    row->addWidget(line(), 1, Qt::AlignVCenter);
    return divider;
}

// Six characters, each numeric in Unicode's sense, so digits of any script pass.
bool isSixDigitCode(const QString& code) {
    // Counting code points rather than UTF-16 units lets a digit outside the basic plane, which
    // takes two units, count as one character. isNumber() is wider than 0 to 9: a character such
    // as "½" passes too.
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
    // On Linux this is "linux", so the subtitle reads "orlune for linux — sign in to continue".
    return QSysInfo::kernelType();
#endif
}

// At most `maxLines` lines of `text` as they wrap at `width`, the last one elided when text is
// left over. Only the start of the text is laid out, so a megabyte-long answer costs no more
// than a short one.
QString fitToLines(const QString& text, const QFont& font, int width, int maxLines) {
    // More characters than the lines can hold, even in the narrowest glyphs.
    constexpr qsizetype headLength = 2000;
    QString head = text.left(headLength);
    const bool cut = text.size() > headLength;
    // The pair goes first, so a "\r\n" becomes one break and not two. QTextLayout breaks lines at
    // the line separator, not at "\n".
    head.replace(u"\r\n"_s, QString(QChar::LineSeparator));
    head.replace(u'\n', QChar::LineSeparator).replace(u'\r', QChar::LineSeparator);

    QTextLayout layout(head, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList lines;
    qsizetype lastStart = 0;
    qsizetype end = 0;
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        // Setting the width is what breaks the line; its start and length mean nothing before this
        // call.
        line.setLineWidth(width);
        lastStart = line.textStart();
        end = line.textStart() + line.textLength();
        lines.append(head.mid(lastStart, line.textLength()));
    }
    layout.endLayout();
    for (QString& line : lines) {
        // A line's length includes the separator that ended it. It is dropped here because join()
        // adds its own "\n", and both together would show an empty line.
        while (line.endsWith(QChar::LineSeparator)) {
            line.chop(1);
        }
    }
    // Text is left over when the head itself was cut or when the lines ended before the head did.
    // A 5000-character message has cut set, so it ends in an ellipsis even if its first 2000
    // characters fit. The empty check protects lines.last() below.
    if (!lines.isEmpty() && (cut || end < head.size())) {
        // The last line runs on into what did not fit, then ends in an ellipsis.
        QString rest = head.mid(lastStart);
        rest.replace(QChar::LineSeparator, u' ');
        const QFontMetrics metrics(font);
        // The ellipsis is added before eliding, so a rest that fits the width still shows that
        // more followed; a longer rest is shortened to the width.
        QString elided = metrics.elidedText(rest + u"\u2026"_s, Qt::ElideRight, width);
        if (!elided.endsWith(u'\u2026')) {
            elided.append(u'\u2026');
        }
        lines.last() = elided;
    }
    return lines.join(u'\n');
}

// Turns a refusal into the text for the error label. sessionSaved() calls it only for a status
// other than ok; that case is listed so that the switch names each value without a default.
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

// Binds the three calls to the real service functions. It is the constructor's default argument,
// so another set of functions can be passed in to drive the window without a network.
LoginWindowController::Client LoginWindowController::Client::service() {
    return {
        .requestCode = &OrluneAuthClient::requestCode,
        .verifyCode = &OrluneAuthClient::verifyCode,
        .signInWithApple = &OrluneAuthClient::signInWithApple,
    };
}

LoginWindowController::LoginWindowController(Client client,
                                             std::unique_ptr<AppleSignInProvider> apple)
    : client_(std::move(client)), apple_(std::move(apple)) {
    // The widgets must exist first, because renderStep() dereferences them without checking.
    buildUI();
    renderStep();
}

LoginWindowController::~LoginWindowController() {
    // The window has no parent widget, so nothing else deletes it; its child widgets and layout go
    // with it.
    delete window_;
}

void LoginWindowController::present(std::function<void()> onSuccess) {
    onSuccess_ = std::move(onSuccess);
    // Answers still on their way belong to the earlier showing; they must not move this one.
    ++showing_;
    step_ = Step::Email;
    pendingEmail_.clear();
    unsaved_.reset();
    emailField_->clear();
    codeField_->clear();
    errorLabel_->clear();
    renderStep();
    // An answer to an earlier showing is ignored and so never enables the inputs again. Without
    // this call, a window presented anew during a request would stay disabled.
    setLoading(false);

    const QScreen* screen =
        window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (screen && WindowSystem::appPlacesWindows()) {
        // The frame rectangle, not the client area, is centred in the part of the screen left free
        // by panels and docks.
        QRect frame = window_->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window_->move(frame.topLeft());
    }
    window_->show();
    window_->raise();
    if (WindowSystem::appPlacesWindows()) {
        window_->activateWindow();
    }
}

void LoginWindowController::buildUI() {
    // CustomizeWindowHint turns off the default decorations, leaving just the title and close
    // button named here, which suits a window of fixed size.
    window_ = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                       Qt::CustomizeWindowHint);
    window_->setObjectName(u"loginWindow"_s);
    window_->setWindowTitle(u"Orlune"_s);
    window_->setFixedSize(windowWidth, windowHeight);
    window_->setAttribute(Qt::WA_StyledBackground);
    // A menu bar app keeps running when its sign-in window is closed.
    window_->setAttribute(Qt::WA_QuitOnClose, false);
    window_->setStyleSheet(QString::fromUtf8(styleSheet));

    titleLabel_ = label(u"titleLabel"_s, u"orlune"_s, window_);
    subtitleLabel_ = label(u"subtitleLabel"_s, {}, window_);

    appleButton_ = new QPushButton(u"Continue with Apple"_s, window_);
    appleButton_->setObjectName(u"appleButton"_s);
    appleButton_->setCursor(Qt::PointingHandCursor);
    connect(appleButton_, &QPushButton::clicked, this, &LoginWindowController::startAppleSignIn);

    divider_ = makeDivider(window_);

    emailField_ = field(u"emailField"_s, u"you@example.com"_s);
    emailField_->setAccessibleName(u"Email address"_s);
    codeField_ = field(u"codeField"_s, u"000000"_s);
    codeField_->setAccessibleName(u"Six-digit code"_s);

    errorLabel_ = label(u"errorLabel"_s, {}, window_);
    // Named by its message, as a label is, so a screen reader reads what went wrong; the
    // description says which line it is.
    errorLabel_->setAccessibleDescription(u"Error"_s);
    errorLabel_->setWordWrap(true);
    // One line even when empty, so the button below does not jump when a message appears.
    errorLabel_->ensurePolished();
    const int line = errorLabel_->fontMetrics().lineSpacing();
    errorLabel_->setMinimumHeight(line);
    errorLabel_->setMaximumHeight(errorLines * line);

    primaryButton_ = new QPushButton(u"Send code"_s, window_);
    primaryButton_->setObjectName(u"primaryButton"_s);
    primaryButton_->setCursor(Qt::PointingHandCursor);
    connect(primaryButton_, &QPushButton::clicked, this, &LoginWindowController::primaryAction);

    backButton_ = new QPushButton(u"Use a different email"_s, window_);
    backButton_->setObjectName(u"backButton"_s);
    backButton_->setFlat(true);
    backButton_->setCursor(Qt::PointingHandCursor);
    connect(backButton_, &QPushButton::clicked, this, &LoginWindowController::showEmailStep);

    waitlistLabel_ = label(u"waitlistLabel"_s, {}, window_);
    waitlistLabel_->setWordWrap(true);

    // One column serves all steps: a hidden widget takes no room in the layout, so what is visible
    // closes up, and the stretch at the end takes the spare height.
    stack_ = new QVBoxLayout(window_);
    stack_->setContentsMargins(sideMargin, topMargin, sideMargin, sideMargin);
    stack_->setSpacing(spacing);
    for (QWidget* widget :
         {static_cast<QWidget*>(titleLabel_), static_cast<QWidget*>(subtitleLabel_),
          static_cast<QWidget*>(appleButton_), divider_, static_cast<QWidget*>(emailField_),
          static_cast<QWidget*>(codeField_), static_cast<QWidget*>(errorLabel_),
          static_cast<QWidget*>(primaryButton_)}) {
        stack_->addWidget(widget);
    }
    stack_->addWidget(backButton_, 0, Qt::AlignLeft);
    stack_->addWidget(waitlistLabel_);
    stack_->addStretch(1);

    // Return in a field does what the primary button does.
    connect(emailField_, &QLineEdit::returnPressed, this, &LoginWindowController::primaryAction);
    connect(codeField_, &QLineEdit::returnPressed, this, &LoginWindowController::primaryAction);
}

// Makes a line edit as a child of window_, which must therefore exist already. The macOS focus
// ring is turned off because the style sheet draws its own border.
QLineEdit* LoginWindowController::field(const QString& name, const QString& placeholder) {
    auto* edit = new QLineEdit(window_);
    edit->setObjectName(name);
    edit->setPlaceholderText(placeholder);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    return edit;
}

// Brings the widgets into line with step_, so callers set step_ first. It also puts the idle
// caption back on the primary button, but leaves the enabled state, the fields' text and the error
// line to its callers.
void LoginWindowController::renderStep() {
    const bool email = step_ == Step::Email;
    const bool code = step_ == Step::Code;
    switch (step_) {
    case Step::Email:
        subtitleLabel_->setText(u"orlune for "_s + platformWord() +
                                u" \u2014 sign in to continue"_s);
        break;
    case Step::Code:
        subtitleLabel_->setText(u"Check your inbox for a six-digit code"_s);
        break;
    case Step::Waitlist:
        subtitleLabel_->setText(u"invite-only beta"_s);
        waitlistLabel_->setText(
            u"You are signed in, but Orlune is invite-only right now. Join the waitlist at "_s +
            ServiceOrigin::url().host() + u" or return with an invite code."_s);
        break;
    }
    // A missing provider counts the same as one that reports itself unavailable.
    const bool appleOffered = apple_ && apple_->isAvailable();
    appleButton_->setVisible(email && appleOffered);
    divider_->setVisible(appleOffered);
    emailField_->setVisible(email);
    codeField_->setVisible(code);
    backButton_->setVisible(code);
    waitlistLabel_->setVisible(step_ == Step::Waitlist);
    primaryButton_->setVisible(step_ != Step::Waitlist);
    primaryButton_->setText(code ? u"Verify"_s : u"Send code"_s);
}

void LoginWindowController::primaryAction() {
    errorLabel_->clear();
    switch (step_) {
    case Step::Email:
        sendCode();
        break;
    case Step::Code:
        // The service has used up the code; only the keyring has to be asked again.
        if (unsaved_) {
            setLoading(true);
            // unsaved_ is emptied before the call, so a later refusal can fill it again in
            // sessionSaved(). The temporary lives until save() returns, and save() copies it into
            // its callback. The digits now in the code field play no part in this retry.
            save(*std::exchange(unsaved_, std::nullopt));
        } else {
            verifyCode();
        }
        break;
    case Step::Waitlist:
        break;
    }
}

// Goes back without clearing the e-mail field, so a mistyped address can be corrected. The unsaved
// session has to go: if it stayed, the next press of Verify would store the earlier address's
// session instead of checking the new code.
void LoginWindowController::showEmailStep() {
    step_ = Step::Email;
    unsaved_.reset();
    errorLabel_->clear();
    renderStep();
}

void LoginWindowController::sendCode() {
    const QString email = emailField_->text().trimmed().toLower();
    if (!email.contains(u'@') || !email.contains(u'.')) {
        showError(u"Enter a valid email"_s);
        return;
    }
    // verifyCode() sends this copy and not the field's text, so the code is checked against the
    // address it was requested for.
    pendingEmail_ = email;
    setLoading(true);
    client_.requestCode(email, [self = QPointer(this), showing = showing_](
                                   const std::optional<OrluneAuthClient::ClientError>& error) {
        if (self.isNull() || self->showing_ != showing) {
            return;
        }
        self->setLoading(false);
        if (error) {
            self->showError(error->message);
            return;
        }
        // The order counts: the inputs are already enabled, and renderStep() makes the code field
        // visible, before it is given the focus. A disabled field would not take it. renderStep()
        // also replaces the "Send code" caption that setLoading() has just set.
        self->step_ = Step::Code;
        self->codeField_->clear();
        self->renderStep();
        self->codeField_->setFocus();
    });
}

void LoginWindowController::verifyCode() {
    // The code was mailed to an address of this showing; without one there is nothing to verify.
    if (pendingEmail_.isEmpty()) {
        // showEmailStep() clears the error line, so the message has to be set after it.
        showEmailStep();
        showError(u"Enter a valid email"_s);
        return;
    }
    const QString code = codeField_->text().trimmed();
    if (!isSixDigitCode(code)) {
        showError(u"Enter the 6-digit code"_s);
        return;
    }
    setLoading(true);
    client_.verifyCode(pendingEmail_, code, sessionCompletion());
}

// Both ways of signing in take their callback from here. It stores the number at the time of the
// call: a request sent in showing 1 finds showing_ at 2 after another present() and its answer is
// dropped, so that session is not saved.
OrluneAuthClient::SessionCompletion LoginWindowController::sessionCompletion() {
    return
        [self = QPointer(this), showing = showing_](const OrluneAuthClient::SessionResult& result) {
            if (!self.isNull() && self->showing_ == showing) {
                self->signInFinished(result);
            }
        };
}

void LoginWindowController::startAppleSignIn() {
    errorLabel_->clear();
    if (!apple_) {
        return;
    }
    apple_->authorize(window_, [self = QPointer(this),
                                showing = showing_](const AppleAuthorization& authorization) {
        if (!self.isNull() && self->showing_ == showing) {
            self->appleAuthorizationFinished(authorization);
        }
    });
}

void LoginWindowController::appleAuthorizationFinished(const AppleAuthorization& authorization) {
    switch (authorization.outcome) {
    case AppleAuthorization::Outcome::Cancelled:
        // Loading starts only once a token is ready, so a dismissed sheet leaves nothing to undo
        // and needs no message.
        return;
    case AppleAuthorization::Outcome::Failed:
        showError(u"Apple sign-in failed \u2014 try email instead"_s);
        return;
    case AppleAuthorization::Outcome::Credential:
        break;
    }
    QString identityToken;
    bool usable = false;
    if (authorization.identityToken) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() works lazily: the bytes are converted by this assignment, so hasError() may be
        // asked only afterwards. The Stateless flag makes a sequence cut off at the end an error
        // instead of keeping it for a next call.
        identityToken = decoder.decode(*authorization.identityToken);
        usable = !decoder.hasError();
    }
    if (!usable) {
        showError(u"Apple sign-in failed"_s);
        return;
    }
    setLoading(true);
    client_.signInWithApple(identityToken, sessionCompletion());
}

// On success the inputs are left disabled, because the save follows at once; sessionSaved()
// enables them.
void LoginWindowController::signInFinished(const OrluneAuthClient::SessionResult& result) {
    if (!result.ok()) {
        setLoading(false);
        showError(result.error().message);
        return;
    }
    save(result.value());
}

// The callback holds its own copy of the session, since the caller's reference may be gone by the
// time the keyring answers.
void LoginWindowController::save(const OrluneSession& session) {
    // The inputs stay disabled until the keyring has answered.
    OrluneAuthStore::save(
        session, [self = QPointer(this), showing = showing_, session](SecretStore::Status status) {
            if (!self.isNull() && self->showing_ == showing) {
                self->sessionSaved(session, status);
            }
        });
}

void LoginWindowController::showError(const QString& message) {
    // The text is broken here with the label's own font and width, so a long message from the
    // service ends in an ellipsis within four lines.
    errorLabel_->setText(fitToLines(message, errorLabel_->font(), stackWidth, errorLines));
}

// Locks or frees the inputs and sets the primary button's caption from step_. A caller that
// changes step_ afterwards must call renderStep() to correct the caption.
void LoginWindowController::setLoading(bool on) {
    for (QWidget* input :
         {static_cast<QWidget*>(primaryButton_), static_cast<QWidget*>(appleButton_),
          static_cast<QWidget*>(emailField_), static_cast<QWidget*>(codeField_)}) {
        input->setEnabled(!on);
    }
    const bool code = step_ == Step::Code;
    if (on) {
        primaryButton_->setText(code ? u"Verifying\u2026"_s : u"Sending\u2026"_s);
    } else {
        primaryButton_->setText(code ? u"Verify"_s : u"Send code"_s);
    }
}

void LoginWindowController::sessionSaved(const OrluneSession& session, SecretStore::Status status) {
    setLoading(false);
    // Not kept means not signed in: say why, and let the user try again from here.
    if (status != SecretStore::Status::ok) {
        showError(saveFailure(status));
        // Only a mailed code is spent by the first attempt, so only that path keeps the session
        // for a retry. After a refused Apple sign-in the step is still Email, and the user can
        // press the Apple button again.
        if (step_ == Step::Code) {
            unsaved_ = session;
        }
        return;
    }
    // Saved even without app access: the user is signed in and waits on the list.
    if (!session.hasAppAccess) {
        // The window stays open with the notice, and onSuccess_ is not run, as the account cannot
        // use the app yet.
        step_ = Step::Waitlist;
        renderStep();
        return;
    }
    window_->hide();
    // Taken before the call, so a callback that presents again installs its own.
    const std::function<void()> onSuccess = std::exchange(onSuccess_, nullptr);
    if (onSuccess) {
        onSuccess();
    }
}
