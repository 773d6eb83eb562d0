/*
 * Tests the sign-in window and its controller through real widgets, with a scripted service, an
 * in-memory store and a clock moved by hand. A test presses buttons, reads the requests recorded
 * in script.calls, then delivers the answer itself, so it can look at the window before, during
 * and after a request. init() leaves a presented window at the email step, and most cases go on
 * from there through reachCodeStep() and enterCode(). Widget states are compared as strings of
 * object names. The store, the clock and the keyring backend are static state, so the setup and
 * teardown order matters.
 */
#include "GatedSecretStore.h"
#include "ManualScreenClock.h"
#include "MemorySecretStore.h"
#include "OrluneAuthStore.h"
#include "ScriptedSignIn.h"
#include "ServiceOrigin.h"
#include "SignInWindow.h"
#include "SignInWindowController.h"
#include "TestHome.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using OrluneAuthClient::ClientError;
using OrluneAuthClient::SessionResult;
using Status = SecretStore::Status;

namespace {

// The app names the platform it runs on.
const QString emailSubtitle = u"orlune for linux \u2014 sign in to continue"_s;
// Lists the names in the order enabled() visits them, since the whole string is compared. It holds
// for each step: a hidden field still counts as enabled.
const QString allEnabled = u"appleButton emailField codeField primaryButton backButton"_s;
const QString codeSubtitle = u"Check your inbox for a six-digit code"_s;

} // namespace

class SignInWindowTest : public QObject {
    Q_OBJECT

private:
    // Supplies the client, the Apple provider and the store behind the controller, so it is made
    // before the controller and destroyed after it.
    std::optional<SignInFixture> fixture_;
    std::unique_ptr<SignInWindowController> controller_;
    // Time stands still until a test calls advance(), so a closed window stays alive however slow
    // the run is.
    ManualScreenClock clock_;
    // Counts calls of the success callback that present() hands over, which shows both missing and
    // repeated calls.
    int successes_ = 0;

    // Searches the current window on each call, so it also works after a released window was
    // replaced. There must be a window when it is called.
    template <typename T> T* child(const char* name) const {
        T* widget = controller_->window()->findChild<T*>(QLatin1StringView(name));
        if (widget == nullptr) {
            // Ends the run instead of returning null, so callers can use the result without a
            // check.
            qFatal("no widget named %s", name);
        }
        return widget;
    }
    QLineEdit* emailField() const { return child<QLineEdit>("emailField"); }
    QLineEdit* codeField() const { return child<QLineEdit>("codeField"); }
    QPushButton* primaryButton() const { return child<QPushButton>("primaryButton"); }
    QPushButton* appleButton() const { return child<QPushButton>("appleButton"); }
    QPushButton* backButton() const { return child<QPushButton>("backButton"); }
    QLabel* subtitle() const { return child<QLabel>("subtitleLabel"); }
    QLabel* error() const { return child<QLabel>("errorLabel"); }
    QLabel* waitlist() const { return child<QLabel>("waitlistLabel"); }
    QWidget* divider() const { return child<QWidget>("divider"); }

    // Which of the step-dependent elements are shown, as one comparable string.
    QString shown() const {
        QStringList names;
        for (QWidget* widget :
             {static_cast<QWidget*>(appleButton()), divider(), static_cast<QWidget*>(emailField()),
              static_cast<QWidget*>(codeField()), static_cast<QWidget*>(primaryButton()),
              static_cast<QWidget*>(backButton()), static_cast<QWidget*>(waitlist())}) {
            // isHidden() reports the widget's own state, not that of its parents, so the answer
            // stays meaningful when the window itself is closed.
            if (!widget->isHidden()) {
                names.append(widget->objectName());
            }
        }
        return names.join(u' ');
    }

    // Covers just the widgets that take input, and lists hidden ones too. During a request it
    // gives "backButton" even at the email step, where that button is not shown.
    QString enabled() const {
        QStringList names;
        for (QWidget* widget :
             {static_cast<QWidget*>(appleButton()), static_cast<QWidget*>(emailField()),
              static_cast<QWidget*>(codeField()), static_cast<QWidget*>(primaryButton()),
              static_cast<QWidget*>(backButton())}) {
            if (widget->isEnabled()) {
                names.append(widget->objectName());
            }
        }
        return names.join(u' ');
    }

    void present() {
        // Each call starts a new showing with its own callback. Calling it while a window is open
        // is allowed, and several tests do so.
        controller_->present([this] { ++successes_; });
    }

    void typeEmailAndSend(const QString& text) {
        // keyClicks() adds to the text already there, so an address left from an earlier step
        // would be joined with the new one.
        emailField()->clear();
        QTest::keyClicks(emailField(), text);
        QTest::mouseClick(primaryButton(), Qt::LeftButton);
    }

    // Walks to the code step for juno@example.net.
    void reachCodeStep() {
        typeEmailAndSend(u"juno@example.net"_s);
        QCOMPARE(fixture_->script.calls.size(), 1);
        fixture_->script.answerCode();
        QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Code);
        fixture_->script.calls.clear();
    }

    void enterCode(const QString& code) {
        // Replaces the whole content in one go, so a code from an earlier try never mixes with
        // this one.
        codeField()->setText(code);
        QTest::mouseClick(primaryButton(), Qt::LeftButton);
    }

private slots:
    void init() {
        // Nothing is released unless a case moves time on.
        ScreenClock::setCurrent(&clock_);
        fixture_.emplace();
        successes_ = 0;
        controller_ = std::make_unique<SignInWindowController>(fixture_->script.client(),
                                                               fixture_->appleProvider());
        present();
    }

    void cleanup() {
        // The controller goes first, while the client, the store and the clock it works with still
        // exist.
        controller_.reset();
        fixture_.reset();
        ScreenClock::setCurrent(nullptr);
    }

    void window() {
        QWidget* window = controller_->window();
        QVERIFY(window->isVisible());
        QCOMPARE(window->size(), QSize(400, 460));
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->windowTitle(), u"Orlune"_s);
        QCOMPARE(child<QLabel>("titleLabel")->text(), u"orlune"_s);
        QCOMPARE(subtitle()->text(), emailSubtitle);
        QCOMPARE(shown(), u"appleButton divider emailField primaryButton"_s);
        QCOMPARE(primaryButton()->text(), u"Send code"_s);
        QCOMPARE(appleButton()->text(), u"Continue with Apple"_s);
        QCOMPARE(backButton()->text(), u"Use a different email"_s);
        QCOMPARE(codeField()->placeholderText(), u"000000"_s);
        QVERIFY(emailField()->placeholderText().contains(u'@'));
        QVERIFY(error()->text().isEmpty());
        QCOMPARE(emailField()->accessibleName(), u"Email address"_s);
        QCOMPARE(codeField()->accessibleName(), u"Six-digit code"_s);
        // The fields and main buttons are as wide as the column; the column keeps 28 px margins.
        QCOMPARE(emailField()->width(), 344);
        QCOMPARE(primaryButton()->width(), 344);
        QCOMPARE(appleButton()->width(), 344);
        QCOMPARE(emailField()->x(), 28);
    }

    // Without Sign in with Apple (as on Linux) neither the button nor the "OR" appear.
    void withoutApple() {
        // Replaces the controller made in init(), so the new one needs a present() of its own.
        controller_ = std::make_unique<SignInWindowController>(
            fixture_->script.client(), AppleSignInProvider::platformDefault());
        present();
        QCOMPARE(shown(), u"emailField primaryButton"_s);
        reachCodeStep();
        // The divider is missing at the code step as well, whereas with Apple sign-in it stays
        // there.
        QCOMPARE(shown(), u"codeField primaryButton backButton"_s);
    }

    void email_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: refused locally
        QTest::newRow("plain") << u"juno@example.net"_s << u"juno@example.net"_s;
        QTest::newRow("spaces and capitals")
            << u"   Juno.W@Example.NET  "_s << u"juno.w@example.net"_s;
        // The local check asks for an at sign and a dot anywhere in the text, not for a dot in the
        // domain. Finer judgement is left to the service.
        QTest::newRow("dot only before the at") << u"juno.w@example"_s << u"juno.w@example"_s;
        QTest::newRow("no dot") << u"juno@examplenet"_s << QString();
        QTest::newRow("no at") << u"juno.example.net"_s << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("only spaces") << u"    "_s << QString();
    }

    void email() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        typeEmailAndSend(typed);
        if (sent.isEmpty()) {
            QCOMPARE(error()->text(), u"Enter a valid email"_s);
            // A refused address must not reach the service, and the inputs stay usable for a
            // correction.
            QVERIFY(fixture_->script.calls.isEmpty());
            QCOMPARE(enabled(), u"appleButton emailField codeField primaryButton backButton"_s);
            return;
        }
        QCOMPARE(fixture_->script.calls, QStringList{u"requestCode "_s + sent});
        QCOMPARE(error()->text(), QString());
        // The normalised address is the one the code is verified against.
        fixture_->script.answerCode();
        fixture_->script.calls.clear();
        enterCode(u"123456"_s);
        QCOMPARE(fixture_->script.calls, QStringList{u"verifyCode "_s + sent + u" 123456"_s});
    }

    // Assistive technology, and the real-use check, read the message, not a fixed "Error".
    void errorIsReadAloud() {
        // An address without an at sign is refused locally, so the error appears without any
        // answer from the service.
        typeEmailAndSend(u"juno"_s);
        QAccessibleInterface* label = QAccessible::queryAccessibleInterface(error());
        QVERIFY(label);
        // A screen reader speaks the name first, so the changing message is the name and the fixed
        // word is only the description.
        QCOMPARE(label->text(QAccessible::Name), u"Enter a valid email"_s);
        QCOMPARE(label->text(QAccessible::Description), u"Error"_s);
    }

    void sendingCode() {
        emailField()->setText(u"juno@example.net"_s);
        // Sends with the Return key, whereas the other cases click the button.
        QTest::keyClick(emailField(), Qt::Key_Return);
        QCOMPARE(fixture_->script.calls.size(), 1);
        QCOMPARE(primaryButton()->text(), u"Sending\u2026"_s);
        // Disabling the inputs keeps a second request from starting while this one is out.
        QCOMPARE(enabled(), u"backButton"_s);

        // answerCode() with an error is a refusal and without one a success. After a refusal the
        // window stays at the email step with its inputs back.
        fixture_->script.answerCode(ClientError{u"could not send code"_s});
        QCOMPARE(error()->text(), u"could not send code"_s);
        QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Email);
        QCOMPARE(primaryButton()->text(), u"Send code"_s);
        QCOMPARE(enabled(), u"appleButton emailField codeField primaryButton backButton"_s);

        // The next press clears the old message before it tries again.
        QTest::mouseClick(primaryButton(), Qt::LeftButton);
        QCOMPARE(error()->text(), QString());
        fixture_->script.answerCode();
        QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Code);
        QCOMPARE(subtitle()->text(), codeSubtitle);
        QCOMPARE(shown(), u"divider codeField primaryButton backButton"_s);
        QCOMPARE(primaryButton()->text(), u"Verify"_s);
        // The user can type the code at once, without clicking into the field.
        QCOMPARE(controller_->window()->focusWidget(), codeField());
    }

    void code_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sent"); // empty: refused locally
        QTest::newRow("six digits") << u"042917"_s << u"042917"_s;
        QTest::newRow("surrounding spaces") << u"  042917 "_s << u"042917"_s;
        // Digits of other scripts are accepted and passed on as typed, not turned into ASCII.
        QTest::newRow("full-width digits") << u"\uff10\uff14\uff12\uff19\uff11\uff17"_s
                                           << u"\uff10\uff14\uff12\uff19\uff11\uff17"_s;
        QTest::newRow("arabic-indic digits") << u"\u0660\u0664\u0662\u0669\u0661\u0667"_s
                                             << u"\u0660\u0664\u0662\u0669\u0661\u0667"_s;
        // Each of these digits takes two UTF-16 units, so the six of them make a QString of size
        // 12. Counting QChars instead of code points would refuse the code.
        QTest::newRow("digits outside the basic plane")
            << u"\U0001D7CE\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3"_s
            << u"\U0001D7CE\U0001D7CF\U0001D7D0\U0001D7D1\U0001D7D2\U0001D7D3"_s;
        // With the row after it, this pins the length to exactly six.
        QTest::newRow("five digits") << u"04291"_s << QString();
        QTest::newRow("seven digits") << u"0429170"_s << QString();
        QTest::newRow("a letter") << u"04291a"_s << QString();
        // Only surrounding spaces are removed. The inner one stays, so this is seven characters,
        // one of them no digit.
        QTest::newRow("inner space") << u"042 917"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void code() {
        QFETCH(QString, typed);
        QFETCH(QString, sent);
        reachCodeStep();
        enterCode(typed);
        if (sent.isEmpty()) {
            QCOMPARE(error()->text(), u"Enter the 6-digit code"_s);
            // A malformed code is not sent, and the user stays at the code step to correct it.
            QVERIFY(fixture_->script.calls.isEmpty());
            QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Code);
            return;
        }
        QCOMPARE(fixture_->script.calls, QStringList{u"verifyCode juno@example.net "_s + sent});
    }

    void verifying() {
        reachCodeStep();
        enterCode(u"123456"_s);
        QCOMPARE(primaryButton()->text(), u"Verifying\u2026"_s);
        QCOMPARE(enabled(), u"backButton"_s);
        // A code the service turns down leaves the step as it was, stores nothing and does not
        // count as a success.
        fixture_->script.answerSession(SessionResult::failure({u"invalid code"_s}));
        QCOMPARE(error()->text(), u"invalid code"_s);
        QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Code);
        QCOMPARE(primaryButton()->text(), u"Verify"_s);
        QCOMPARE(fixture_->store.itemCount(), 0);
        QCOMPARE(successes_, 0);
    }

    void signedIn() {
        reachCodeStep();
        enterCode(u"123456"_s);
        // The argument says whether the account has app access; false leads to the waitlist.
        const OrluneSession answer = issuedSession(true);
        fixture_->script.answerSession(SessionResult::success(answer));
        // Checked without waiting, because the in-memory store finishes the save within
        // answerSession().
        QVERIFY(!controller_->window()->isVisible());
        QCOMPARE(successes_, 1);
        QCOMPARE(OrluneAuthStore::loadToken(), answer.token);
        QCOMPARE(
            fixture_->store.read(OrluneAuthStore::service, OrluneAuthStore::emailAccount).value,
            answer.email);
        QCOMPARE(
            fixture_->store.read(OrluneAuthStore::service, OrluneAuthStore::usernameAccount).value,
            answer.username);

        // The callback belonged to that presentation: a later sign-in without a new present()
        // does not call it again.
        controller_->window()->show();
        // The flow is still at the code step after a success, so it has to go back before
        // reachCodeStep() can start from the email step.
        QTest::mouseClick(backButton(), Qt::LeftButton);
        // reachCodeStep() checks for exactly one call, so the earlier ones have to go.
        fixture_->script.calls.clear();
        reachCodeStep();
        enterCode(u"123456"_s);
        fixture_->script.answerSession(SessionResult::success(answer));
        QCOMPARE(successes_, 1);
    }

    void waitlisted() {
        reachCodeStep();
        enterCode(u"123456"_s);
        fixture_->script.answerSession(SessionResult::success(issuedSession(false)));
        QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Waitlist);
        QCOMPARE(subtitle()->text(), u"invite-only beta"_s);
        QCOMPARE(shown(), u"divider waitlistLabel"_s);
        QCOMPARE(waitlist()->text(),
                 u"You are signed in, but Orlune is invite-only right now. Join the waitlist at "
                 u"orlune.example or return with an invite code."_s);
        // A waitlisted user is signed in and the session is kept, but the window stays up to
        // explain and no success is reported.
        QVERIFY(controller_->window()->isVisible());
        QCOMPARE(successes_, 0);
        QVERIFY(OrluneAuthStore::isAuthenticated());

        // A new presentation starts over.
        emailField()->setText(u"stale@example.net"_s);
        present();
        QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Email);
        QCOMPARE(subtitle()->text(), emailSubtitle);
        QCOMPARE(shown(), u"appleButton divider emailField primaryButton"_s);
        QVERIFY(emailField()->text().isEmpty());
        QVERIFY(codeField()->text().isEmpty());
        QVERIFY(error()->text().isEmpty());
    }

    void back() {
        reachCodeStep();
        // Two digits are refused locally, which leaves an error for the back button to remove.
        enterCode(u"12"_s);
        QVERIFY(!error()->text().isEmpty());
        QTest::mouseClick(backButton(), Qt::LeftButton);
        QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Email);
        QVERIFY(error()->text().isEmpty());
        QCOMPARE(shown(), u"appleButton divider emailField primaryButton"_s);
        // The address is kept so that the user can correct it instead of typing it again.
        QCOMPARE(emailField()->text(), u"juno@example.net"_s);
    }

    // The back button stays usable during a verification, and its result still counts.
    void resultArrivesAfterGoingBack_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("success") << true;
        QTest::newRow("failure") << false;
    }

    void resultArrivesAfterGoingBack() {
        QFETCH(bool, succeeds);
        reachCodeStep();
        enterCode(u"123456"_s);
        QVERIFY(backButton()->isEnabled());
        // Going back changes the step but does not cancel the request. Only a new present() makes
        // the window ignore an answer.
        QTest::mouseClick(backButton(), Qt::LeftButton);
        QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Email);
        if (succeeds) {
            fixture_->script.answerSession(SessionResult::success(issuedSession(true)));
            QCOMPARE(successes_, 1);
            QVERIFY(OrluneAuthStore::isAuthenticated());
            QVERIFY(!controller_->window()->isVisible());
        } else {
            fixture_->script.answerSession(SessionResult::failure({u"code expired"_s}));
            // The failure is reported at the email step, where the user now is, and does not bring
            // the code step back.
            QCOMPARE(error()->text(), u"code expired"_s);
            QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Email);
            QCOMPARE(enabled(), u"appleButton emailField codeField primaryButton backButton"_s);
        }
    }

    // Reopening the window after a request that never came back: the old answer belongs to the
    // earlier showing. It must not move the new window (to a code step without an address) or
    // sign anyone in, and the new showing starts with its inputs usable.
    void answersToAnEarlierShowingAreDropped_data() {
        QTest::addColumn<bool>("verifying"); // false: the code request was in flight
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("code sent") << false << true;
        QTest::newRow("code request timed out") << false << false;
        QTest::newRow("code verified") << true << true;
        QTest::newRow("verification timed out") << true << false;
    }

    void answersToAnEarlierShowingAreDropped() {
        QFETCH(bool, verifying);
        QFETCH(bool, succeeds);
        if (verifying) {
            reachCodeStep();
            enterCode(u"123456"_s);
        } else {
            typeEmailAndSend(u"juno@example.net"_s);
        }
        // Starts a new showing while the request is still out. From here on its answer belongs to
        // nobody.
        present();
        QCOMPARE(enabled(), allEnabled);
        QCOMPARE(primaryButton()->text(), u"Send code"_s);

        const ClientError timedOut{u"request timed out"_s};
        if (!verifying) {
            // Both branches need a common type, so the error is wrapped in an optional and nullopt
            // stands for success.
            fixture_->script.answerCode(succeeds ? std::nullopt : std::optional(timedOut));
        } else if (succeeds) {
            fixture_->script.answerSession(SessionResult::success(issuedSession(true)));
        } else {
            fixture_->script.answerSession(SessionResult::failure(timedOut));
        }
        QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Email);
        QCOMPARE(error()->text(), QString());
        QCOMPARE(enabled(), allEnabled);
        QVERIFY(controller_->window()->isVisible());
        QCOMPARE(successes_, 0);
        // A late success must not be saved either, or the user would be signed in at the next
        // launch.
        QCOMPARE(fixture_->store.itemCount(), 0);

        // The new showing verifies against its own address.
        fixture_->script.calls.clear();
        typeEmailAndSend(u"ada@example.org"_s);
        fixture_->script.answerCode();
        QTest::keyClicks(codeField(), u"654321"_s);
        QTest::mouseClick(primaryButton(), Qt::LeftButton);
        // The parentheses keep the comma between the two entries from splitting the macro's
        // arguments.
        QCOMPARE(fixture_->script.calls, (QStringList{u"requestCode ada@example.org"_s,
                                                      u"verifyCode ada@example.org 654321"_s}));
    }

    // A sign-in whose session the keyring did not keep is not a sign-in: the window says why in
    // one line and stays open, and the user can try again.
    void sessionNotKept_data() {
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("hasAppAccess");
        QTest::addColumn<QString>("message");
        QTest::newRow("keyring locked")
            << Status::locked << true << u"Session not saved: the keyring is locked"_s;
        QTest::newRow("prompt to create a keyring dismissed")
            << Status::declined << true << u"Session not saved: you declined the keyring prompt"_s;
        QTest::newRow("no keyring")
            << Status::unavailable << true << u"Session not saved: no keyring is available"_s;
        // Having no app access makes no difference to a failed save: the message comes before the
        // waitlist step.
        QTest::newRow("waitlisted account")
            << Status::declined << false << u"Session not saved: you declined the keyring prompt"_s;
    }

    void sessionNotKept() {
        QFETCH(Status, status);
        QFETCH(bool, hasAppAccess);
        QFETCH(QString, message);
        // Set before the sign-in, so the service accepts the code and the save is the only thing
        // that fails.
        fixture_->store.refuseWritesWith(status);
        reachCodeStep();
        QTest::keyClicks(codeField(), u"123456"_s);
        QTest::mouseClick(primaryButton(), Qt::LeftButton);
        fixture_->script.answerSession(SessionResult::success(issuedSession(hasAppAccess)));

        QCOMPARE(error()->text(), message);
        // Measures the text in the label's own font, which shows that the message needs no second
        // line.
        QVERIFY(error()->fontMetrics().horizontalAdvance(message) <= error()->width());
        // The step stays at Code although the service accepted the code, because a retry starts
        // from the same button.
        QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Code);
        QVERIFY(controller_->window()->isVisible());
        QCOMPARE(enabled(), allEnabled);
        QCOMPARE(successes_, 0);
        QVERIFY(!OrluneAuthStore::isAuthenticated());

        // The next press saves the session in hand; the code, used up, is not sent again.
        fixture_->store.refuseWritesWith(Status::ok);
        fixture_->script.calls.clear();
        QTest::mouseClick(primaryButton(), Qt::LeftButton);
        QCOMPARE(fixture_->script.calls, QStringList());
        // With app access the retry ends in one success and the step stays Code, as the window
        // closes. Without it the flow moves on to Waitlist and reports none.
        QCOMPARE(successes_, hasAppAccess ? 1 : 0);
        QCOMPARE(controller_->flow()->step(),
                 hasAppAccess ? SignInFlow::Step::Code : SignInFlow::Step::Waitlist);
        QVERIFY(OrluneAuthStore::isAuthenticated());
    }

    // While the keyring has a prompt up the window stays busy, and the UI thread stays free.
    void savingWaitsForTheKeyring() {
        GatedSecretStore gated;
        // Takes the place of the fixture's store for this test only.
        OrluneAuthStore::setBackend(&gated);
        // The gate has to be shut before the session arrives, or the save could finish before the
        // window is looked at.
        gated.hold();
        reachCodeStep();
        enterCode(u"123456"_s);
        fixture_->script.answerSession(SessionResult::success(issuedSession(true)));
        // Runs the event loop for a while, so a window that closed too early would be caught by
        // the checks below.
        QTest::qWait(50);
        QVERIFY(controller_->window()->isVisible());
        QCOMPARE(enabled(), u"backButton"_s);
        QCOMPARE(primaryButton()->text(), u"Verifying\u2026"_s);
        QCOMPARE(successes_, 0);

        gated.release();
        // The save ends on another thread and its outcome arrives through the event loop, hence
        // the polling.
        QTRY_COMPARE(successes_, 1);
        QVERIFY(!controller_->window()->isVisible());
        QVERIFY(OrluneAuthStore::isAuthenticated());
        QVERIFY(!gated.calledOnMainThread());
        // The gated store is local to this test, so the static store must drop its pointer before
        // it goes out of scope.
        OrluneAuthStore::setBackend(nullptr);
    }

    // The error label holds four lines; whatever the service sends is cut to them, at once, and
    // shown as plain text.
    void longErrorsFitTheLabel_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("elided");
        // With no space to break at, this text has to be cut in the middle of a word.
        QTest::newRow("five megabytes on one line") << QString(5'000'000, u'x') << true;
        QTest::newRow("a megabyte of words") << u"word "_s.repeated(200'000) << true;
        QStringList lines;
        for (int i = 1; i <= 20; ++i) {
            lines << u"line "_s + QString::number(i);
        }
        QTest::newRow("twenty lines") << lines.join(u'\n') << true;
        QTest::newRow("twenty CRLF lines") << lines.join(u"\r\n"_s) << true;
        // Exactly at the limit: four short lines appear whole and without an ellipsis.
        QTest::newRow("four lines") << lines.mid(0, 4).join(u'\n') << false;
        // Must come out character for character, tags and entity included.
        QTest::newRow("markup, shown as written") << u"<b>no</b> <img src=x.png> &amp;"_s << false;
    }

    void longErrorsFitTheLabel() {
        QFETCH(QString, message);
        QFETCH(bool, elided);
        typeEmailAndSend(u"juno@example.net"_s);
        fixture_->script.answerCode(ClientError{message});

        QCOMPARE(error()->textFormat(), Qt::PlainText);
        // Hides the shown() helper inside this function. The label's text carries its line breaks
        // as newlines, so each line can be measured on its own.
        const QString shown = error()->text();
        const QStringList shownLines = shown.split(u'\n');
        // The failure message is limited to 200 characters, since the text under test may run to
        // megabytes.
        QVERIFY2(shownLines.size() <= 4, qPrintable(shown.left(200)));
        for (const QString& line : shownLines) {
            QVERIFY(!line.isEmpty());
            // The limit is the width of the window's column, the same as that of the fields.
            QVERIFY(error()->fontMetrics().horizontalAdvance(line) <= 344);
        }
        // An ellipsis at the end appears exactly when something was cut.
        QCOMPARE(shown.endsWith(u'\u2026'), elided);
        // The cut takes from the end. The first four characters survive, such as "word" or "line".
        QVERIFY(shown.startsWith(message.left(4)));
        if (!elided) {
            QCOMPARE(shown, message);
        }
    }

    // A window that has gone (closed, or hidden by a sign-in) is destroyed once it has stayed
    // so for the grace; shown again sooner, it is the same window. Either way the next showing
    // starts over.
    void releasedAfterStayingClosed_data() {
        QTest::addColumn<bool>("signIn"); // false: closed with its close button
        QTest::addColumn<int>("goneForMs");
        QTest::addColumn<bool>("released");
        // The plain number goes into an int column and is read back as milliseconds when the clock
        // is advanced.
        const int grace = static_cast<int>(WindowRelease::grace.count());
        // One millisecond short of the grace keeps the window and the full grace releases it, so
        // the two rows pin the exact limit.
        QTest::newRow("closed, just within the grace") << false << grace - 1 << false;
        QTest::newRow("closed for the grace") << false << grace << true;
        QTest::newRow("signed in, for the grace") << true << grace << true;
    }

    void releasedAfterStayingClosed() {
        QFETCH(bool, signIn);
        QFETCH(int, goneForMs);
        QFETCH(bool, released);
        // A QPointer turns null when its window is destroyed, which is how the release is noticed.
        // A plain pointer would be left dangling.
        QPointer<SignInWindow> first = controller_->window();
        if (signIn) {
            reachCodeStep();
            enterCode(u"123456"_s);
            fixture_->script.answerSession(SessionResult::success(issuedSession(true)));
        } else {
            QVERIFY(first->close());
        }
        QVERIFY(!controller_->isVisible());
        // Moves the hand-driven clock, so the grace passes without real waiting.
        clock_.advance(std::chrono::milliseconds(goneForMs));
        QCOMPARE(first.isNull(), released);
        QCOMPARE(controller_->window() == nullptr, released);

        present();
        // Not released: the same window comes back, so true is compared with true. Released: first
        // is null while the new window is not, so false is compared with false.
        QCOMPARE(controller_->window() == first, !released);
        QVERIFY(controller_->isVisible());
        QCOMPARE(shown(), u"appleButton divider emailField primaryButton"_s);
        QCOMPARE(enabled(), allEnabled);
        QVERIFY(emailField()->text().isEmpty());
    }

    // The flow outlives its window: a verification still out when the window was released
    // signs the user in all the same.
    void answerAfterTheWindowWasReleased() {
        reachCodeStep();
        enterCode(u"123456"_s);
        QPointer<SignInWindow> first = controller_->window();
        QVERIFY(first->close());
        clock_.advance(WindowRelease::grace);
        // Makes sure the window is really gone before the answer comes; otherwise this would only
        // test a hidden window.
        QVERIFY(first.isNull());
        fixture_->script.answerSession(SessionResult::success(issuedSession(true)));
        QCOMPARE(successes_, 1);
        QVERIFY(OrluneAuthStore::isAuthenticated());
        // The success does not create a window again.
        QVERIFY(!controller_->window());
    }

    // A completion that arrives after the controller is gone must not touch it.
    void completionAfterTheControllerIsGone() {
        reachCodeStep();
        enterCode(u"123456"_s);
        // The script still holds the completion of the request, so the answer below runs it with
        // no controller left.
        controller_.reset();
        fixture_->script.answerSession(SessionResult::success(issuedSession(true)));
        QCOMPARE(successes_, 0);
        // Without its controller the session is not saved, unlike after a mere release of the
        // window.
        QCOMPARE(fixture_->store.itemCount(), 0);
    }

    void apple_data() {
        QTest::addColumn<int>("outcome");
        // Null and empty differ here: the test sets an identity token only when the array is not
        // null.
        QTest::addColumn<QByteArray>("identityToken"); // null: the credential carried none
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("sends");

        // The outcomes travel as int, so the enum needs no registration with the meta-type system.
        const int credential = int(AppleAuthorization::Outcome::Credential);
        QTest::newRow("cancelled")
            << int(AppleAuthorization::Outcome::Cancelled) << QByteArray() << QString() << false;
        QTest::newRow("failed") << int(AppleAuthorization::Outcome::Failed) << QByteArray()
                                << u"Apple sign-in failed \u2014 try email instead"_s << false;
        QTest::newRow("no identity token")
            << credential << QByteArray() << u"Apple sign-in failed"_s << false;
        // The bytes ff and fe occur in no valid UTF-8 text, so the token cannot be turned into a
        // string and is refused before a request is made.
        QTest::newRow("identity token not utf-8")
            << credential << QByteArray("eyJ\xff\xfe") << u"Apple sign-in failed"_s << false;
        QTest::newRow("identity token")
            << credential << QByteArray("eyJhbGciOi.eyJzdWIi.c2ln") << QString() << true;
        // Here the two bytes c3 a9 form one valid character, so a token beyond ASCII is still
        // sent.
        QTest::newRow("identity token in utf-8")
            << credential << QByteArray("eyJ.caf\xc3\xa9.c2ln") << QString() << true;
    }

    void apple() {
        QFETCH(int, outcome);
        QFETCH(QByteArray, identityToken);
        QFETCH(QString, message);
        QFETCH(bool, sends);

        // Leaves an error on display, so that its removal by the Apple button can be seen. The
        // address is refused locally and adds no call.
        typeEmailAndSend(u"no-at-sign"_s);
        QVERIFY(!error()->text().isEmpty());
        QTest::mouseClick(appleButton(), Qt::LeftButton);
        // The provider was asked once, with this window as the one to attach its sheet to.
        QCOMPARE(fixture_->apple->anchors, QList<QWindow*>{controller_->window()->windowHandle()});
        // The system sheet is up, but nothing is disabled for it.
        QVERIFY(error()->text().isEmpty());
        QCOMPARE(enabled(), u"appleButton emailField codeField primaryButton backButton"_s);

        AppleAuthorization authorization{AppleAuthorization::Outcome(outcome), std::nullopt};
        // Without a token the field keeps its nullopt, which is the case of a credential that
        // carries none.
        if (!identityToken.isNull()) {
            authorization.identityToken = identityToken;
        }
        fixture_->apple->finish(authorization);
        QCOMPARE(error()->text(), message);
        QCOMPARE(controller_->flow()->step(), SignInFlow::Step::Email);
        // A cancelled sheet leaves no message while the failures do, but none of them sends a
        // request or changes the step.
        if (!sends) {
            QVERIFY(fixture_->script.calls.isEmpty());
            QCOMPARE(enabled(), u"appleButton emailField codeField primaryButton backButton"_s);
            return;
        }
        QCOMPARE(fixture_->script.calls,
                 QStringList{u"signInWithApple "_s + QString::fromUtf8(identityToken)});
        // From here the window is as busy as during a code request, down to the button's text.
        QCOMPARE(enabled(), u"backButton"_s);
        QCOMPARE(primaryButton()->text(), u"Sending\u2026"_s);

        // The service refuses the token: the inputs return and the same button can be tried again.
        fixture_->script.answerSession(SessionResult::failure({u"apple sign-in failed"_s}));
        QCOMPARE(error()->text(), u"apple sign-in failed"_s);
        QCOMPARE(enabled(), u"appleButton emailField codeField primaryButton backButton"_s);

        QTest::mouseClick(appleButton(), Qt::LeftButton);
        // A second sheet with the same credential now leads to a session, which shows that the
        // failure left nothing behind.
        fixture_->apple->finish(authorization);
        fixture_->script.answerSession(SessionResult::success(issuedSession(true)));
        QCOMPARE(successes_, 1);
        QVERIFY(!controller_->window()->isVisible());
        QVERIFY(OrluneAuthStore::isAuthenticated());
    }
};

QTEST_MAIN(SignInWindowTest)
#include "tst_signinwindow.moc"
