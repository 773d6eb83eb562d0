// The sign-in steps without a window: each case is a script of what the user does and what the
// service and the keyring answer, and the state the flow ends in.
#include "GatedSecretStore.h"
#include "MemorySecretStore.h"
#include "OrluneAuthStore.h"
#include "ScriptedSignIn.h"
#include "ServiceOrigin.h"
#include "TestHome.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using OrluneAuthClient::ClientError;
using OrluneAuthClient::SessionResult;
using Status = SecretStore::Status;

// Turns one-line text steps into calls on a SignInFlow and into answers from a fixture, then
// compares a short summary of the flow with what is expected. A fresh fixture and an already
// started flow are set up before each test or data row and taken down in reverse order afterwards.
// A request stays open until a later step answers it, so a script can put a press, a step back or
// a reopening in between. The slots after the table reuse the same steps for signals, texts, a
// blocking keyring and a flow destroyed too early.
class SignInFlowTest : public QObject {
    Q_OBJECT

private:
    // Declared before flow_, which is built from its client and Apple provider, so default
    // destruction also takes the flow first.
    std::optional<SignInFixture> fixture_;
    std::unique_ptr<SignInFlow> flow_;
    int successes_ = 0;

    // Opens a new showing of the flow. The callback counts completed sign-ins, so a row can tell
    // "kept and opened" from "kept only", as on the waitlist.
    void start() {
        flow_->start([this] { ++successes_; });
    }

    // One step of a script: "email <text>", "code <text>", "press", "back", "start", "apple";
    // the service's answers "code sent", "code failed <message>", "signed in", "waitlisted",
    // "refused <message>"; the keyring's "keyring <ok|locked|declined|unavailable>" (for the
    // writes from then on); the Apple sheet's "apple cancelled", "apple failed", "apple token
    // <bytes>".
    void run(const QString& action) {
        const QString argument = action.section(u' ', 1);
        // The longer verbs come first where one begins another.
        const auto is = [&action](QLatin1StringView verb) { return action.startsWith(verb); };
        if (is("email"_L1)) {
            flow_->setEmail(argument);
        } else if (is("code sent"_L1)) {
            fixture_->script.answerCode();
        } else if (is("code failed"_L1)) {
            // The message starts after the second space here, since the verb has two words: "code
            // failed timed out" gives "timed out".
            fixture_->script.answerCode(ClientError{action.section(u' ', 2)});
        } else if (is("code"_L1)) {
            flow_->setCode(argument);
        } else if (is("press"_L1)) {
            flow_->primaryAction();
        } else if (is("back"_L1)) {
            flow_->showEmailStep();
        } else if (is("start"_L1)) {
            start();
        } else if (is("signed in"_L1)) {
            fixture_->script.answerSession(SessionResult::success(issuedSession(true)));
        } else if (is("waitlisted"_L1)) {
            fixture_->script.answerSession(SessionResult::success(issuedSession(false)));
        } else if (is("refused"_L1)) {
            fixture_->script.answerSession(SessionResult::failure({argument}));
        } else if (is("keyring"_L1)) {
            // The argument must be one of these four words. Another word would give a zero-valued
            // Status without failing the test.
            const QHash<QString, Status> statuses{{u"ok"_s, Status::ok},
                                                  {u"locked"_s, Status::locked},
                                                  {u"declined"_s, Status::declined},
                                                  {u"unavailable"_s, Status::unavailable}};
            fixture_->store.refuseWritesWith(statuses.value(argument));
        } else if (is("apple cancelled"_L1)) {
            fixture_->apple->finish({AppleAuthorization::Outcome::Cancelled, std::nullopt});
        } else if (is("apple failed"_L1)) {
            fixture_->apple->finish({AppleAuthorization::Outcome::Failed, std::nullopt});
        } else if (is("apple token"_L1)) {
            // The token goes over as UTF-8 bytes, so an "é" becomes two bytes; the row with "café"
            // expects it to reach the client as one character again.
            fixture_->apple->finish(
                {AppleAuthorization::Outcome::Credential, action.section(u' ', 2).toUtf8()});
        } else if (is("apple"_L1)) {
            flow_->startAppleSignIn(nullptr);
        } else {
            // QFAIL returns from run() only. The caller's loop goes on with the remaining steps,
            // though the test is already marked as failed.
            QFAIL(qPrintable(u"unknown step: "_s + action));
        }
    }

    // Sums the flow up in one line, such as "email | Send code | Enter a valid email": step,
    // button title, then "busy" and the error text where they apply. Expected states in the table
    // must keep this order.
    QString state() const {
        static const QStringList steps{u"email"_s, u"code"_s, u"waitlist"_s};
        // The step's number is the index into the list, so the list must follow the order of the
        // enum. value() gives an empty name for a number outside it, which shows up as a failed
        // comparison and not as a crash.
        QString result = steps.value(int(flow_->step())) + u" | "_s + flow_->primaryTitle();
        if (flow_->busy()) {
            result += u" | busy"_s;
        }
        if (!flow_->error().isEmpty()) {
            result += u" | "_s + flow_->error();
        }
        return result;
    }

private slots:
    // Runs before each data row too, and all rows share this one object, so the success count has
    // to go back to 0. The flow is started here, which makes a "start" inside a script a second
    // showing.
    void init() {
        fixture_.emplace();
        successes_ = 0;
        flow_ = std::make_unique<SignInFlow>(fixture_->script.client(), fixture_->appleProvider());
        start();
    }

    // The flow goes first because it was built on the fixture's client and Apple provider.
    void cleanup() {
        flow_.reset();
        fixture_.reset();
    }

    // Each row gives the steps, the summary from state(), the client calls in order, how often the
    // success callback ran, and whether a session counts as signed in at the end. The last two
    // differ on purpose: a waitlisted user has 0 successes but is saved.
    void script_data() {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("successes");
        QTest::addColumn<bool>("saved");
        const QString verifying = u"code | Verifying\u2026 | busy"_s;
        const QStringList askJuno{u"email juno@example.net"_s, u"press"_s, u"code sent"_s};
        const QString requestJuno = u"requestCode juno@example.net"_s;
        const QString verifyJuno = u"verifyCode juno@example.net 042917"_s;
        // Ends with the verification request still open, so rows append the answer or whatever
        // should happen before it.
        const QStringList verify = askJuno + QStringList{u"code 042917"_s, u"press"_s};

        // Input that fails the check sets an error and makes no client call, hence the empty list.
        QTest::newRow("nothing typed")
            << QStringList{u"press"_s} << u"email | Send code | Enter a valid email"_s
            << QStringList() << 0 << false;
        QTest::newRow("no dot in the address")
            << QStringList{u"email juno@examplenet"_s, u"press"_s}
            << u"email | Send code | Enter a valid email"_s << QStringList() << 0 << false;
        QTest::newRow("sending") << QStringList{u"email juno@example.net"_s, u"press"_s}
                                 << u"email | Sending\u2026 | busy"_s << QStringList{requestJuno}
                                 << 0 << false;
        QTest::newRow("a press while sending sends nothing more")
            << QStringList{u"email juno@example.net"_s, u"press"_s, u"press"_s}
            << u"email | Sending\u2026 | busy"_s << QStringList{requestJuno} << 0 << false;
        QTest::newRow("the address is sent and verified trimmed and in lower case")
            << QStringList{u"email   Juno@Example.NET "_s, u"press"_s, u"code sent"_s,
                           u"code 042917"_s, u"press"_s}
            << verifying << QStringList{requestJuno, verifyJuno} << 0 << false;
        QTest::newRow("the code request fails")
            << QStringList{u"email juno@example.net"_s, u"press"_s,
                           u"code failed could not send code"_s}
            << u"email | Send code | could not send code"_s << QStringList{requestJuno} << 0
            << false;
        QTest::newRow("code sent")
            << askJuno << u"code | Verify"_s << QStringList{requestJuno} << 0 << false;
        // The length is checked before the client is called, so only the earlier code request is
        // listed.
        QTest::newRow("five digits") << askJuno + QStringList{u"code 04291"_s, u"press"_s}
                                     << u"code | Verify | Enter the 6-digit code"_s
                                     << QStringList{requestJuno} << 0 << false;
        // Digits of other scripts count as digits and are sent just as typed, not converted to
        // 0-9.
        QTest::newRow("arabic-indic digits pass")
            << askJuno + QStringList{u"code \u0660\u0664\u0662\u0669\u0661\u0667"_s, u"press"_s}
            << verifying
            << QStringList{requestJuno,
                           u"verifyCode juno@example.net \u0660\u0664\u0662\u0669\u0661\u0667"_s}
            << 0 << false;
        QTest::newRow("wrong code")
            << verify + QStringList{u"refused invalid code"_s} << u"code | Verify | invalid code"_s
            << QStringList{requestJuno, verifyJuno} << 0 << false;
        // Success does not change the step: the flow rests on the code step, no longer busy.
        QTest::newRow("signed in") << verify + QStringList{u"signed in"_s} << u"code | Verify"_s
                                   << QStringList{requestJuno, verifyJuno} << 1 << true;
        QTest::newRow("waitlisted: signed in, but no window to open")
            << verify + QStringList{u"waitlisted"_s} << u"waitlist | Send code"_s
            << QStringList{requestJuno, verifyJuno} << 0 << true;
        // Going back changes the step but does not disown the open request. Compare the rows with
        // "start", where the same answer is ignored.
        QTest::newRow("back during the verification: its success still counts")
            << verify + QStringList{u"back"_s, u"signed in"_s} << u"email | Send code"_s
            << QStringList{requestJuno, verifyJuno} << 1 << true;
        QTest::newRow("back during the verification: its failure shows on the e-mail step")
            << verify + QStringList{u"back"_s, u"refused code expired"_s}
            << u"email | Send code | code expired"_s << QStringList{requestJuno, verifyJuno} << 0
            << false;

        // Reopened while a request was out: its answer belongs to the earlier showing.
        QTest::newRow("code sent to an earlier showing")
            << QStringList{u"email juno@example.net"_s, u"press"_s, u"start"_s, u"code sent"_s}
            << u"email | Send code"_s << QStringList{requestJuno} << 0 << false;
        // The late session is neither reported nor stored, so reopening the flow must invalidate
        // an open verification before its answer can reach the keyring.
        QTest::newRow("verified for an earlier showing")
            << verify + QStringList{u"start"_s, u"signed in"_s} << u"email | Send code"_s
            << QStringList{requestJuno, verifyJuno} << 0 << false;
        // Two code requests are open and the script answers the older one first. Its failure must
        // neither show an error nor end the busy state of the newer one.
        QTest::newRow("an earlier showing's failure after a newer request")
            << QStringList{u"email juno@example.net"_s, u"press"_s, u"start"_s,
                           u"email ada@example.org"_s,  u"press"_s, u"code failed timed out"_s}
            << u"email | Sending\u2026 | busy"_s
            << QStringList{requestJuno, u"requestCode ada@example.org"_s} << 0 << false;
        // Continues the case above: the second answer belongs to the ada request, so the flow
        // moves to the code step and verifies with that address.
        QTest::newRow("the newer request's answer still counts")
            << QStringList{u"email juno@example.net"_s,
                           u"press"_s,
                           u"start"_s,
                           u"email ada@example.org"_s,
                           u"press"_s,
                           u"code failed timed out"_s,
                           u"code sent"_s,
                           u"code 042917"_s,
                           u"press"_s}
            << verifying
            << QStringList{requestJuno, u"requestCode ada@example.org"_s,
                           u"verifyCode ada@example.org 042917"_s}
            << 0 << false;

        // A session the keyring did not keep is no sign-in; the next press only saves it again.
        QTest::newRow("keyring locked")
            << QStringList{u"keyring locked"_s} + verify + QStringList{u"signed in"_s}
            << u"code | Verify | Session not saved: the keyring is locked"_s
            << QStringList{requestJuno, verifyJuno} << 0 << false;
        QTest::newRow("no keyring")
            << QStringList{u"keyring unavailable"_s} + verify + QStringList{u"signed in"_s}
            << u"code | Verify | Session not saved: no keyring is available"_s
            << QStringList{requestJuno, verifyJuno} << 0 << false;
        // There is one verifyCode call although the button was pressed again after it: the last
        // press retries the save with the session already in hand, and the old error is gone.
        QTest::newRow("keyring prompt declined, then accepted")
            << QStringList{u"keyring declined"_s} + verify +
                   QStringList{u"signed in"_s, u"keyring ok"_s, u"press"_s}
            << u"code | Verify"_s << QStringList{requestJuno, verifyJuno} << 1 << true;
        // Going back drops the session but keeps the typed address, so the press sends a new code
        // request for juno and saves nothing, even though the keyring would now accept it.
        QTest::newRow("declined, then back: the session in hand is dropped")
            << QStringList{u"keyring declined"_s} + verify +
                   QStringList{u"signed in"_s, u"keyring ok"_s, u"back"_s, u"press"_s}
            << u"email | Sending\u2026 | busy"_s
            << QStringList{requestJuno, verifyJuno, requestJuno} << 0 << false;

        // Cancelling is the user's choice and leaves no error, unlike a failed sheet.
        QTest::newRow("apple sheet cancelled")
            << QStringList{u"apple"_s, u"apple cancelled"_s} << u"email | Send code"_s
            << QStringList() << 0 << false;
        QTest::newRow("apple sheet failed")
            << QStringList{u"apple"_s, u"apple failed"_s}
            << u"email | Send code | Apple sign-in failed \u2014 try email instead"_s
            << QStringList() << 0 << false;
        // The Apple request shares the busy state and the "Sending" title of the e-mail step.
        QTest::newRow("apple token sent")
            << QStringList{u"apple"_s, u"apple token eyJ.caf\u00e9.c2ln"_s}
            << u"email | Sending\u2026 | busy"_s
            << QStringList{u"signInWithApple eyJ.caf\u00e9.c2ln"_s} << 0 << false;
        QTest::newRow("apple sign-in")
            << QStringList{u"apple"_s, u"apple token eyJ.e30.c2ln"_s, u"signed in"_s}
            << u"email | Send code"_s << QStringList{u"signInWithApple eyJ.e30.c2ln"_s} << 1
            << true;
    }

    void script() {
        QFETCH(QStringList, script);
        for (const QString& action : std::as_const(script)) {
            run(action);
        }
        // QTEST compares with the named column of the current row and leaves at the first
        // mismatch. State comes first because its text says the most about where a script went
        // wrong.
        QTEST(state(), "state");
        QTEST(fixture_->script.calls, "calls");
        QTEST(successes_, "successes");
        QTEST(OrluneAuthStore::isAuthenticated(), "saved");
    }

    // The window redraws on changed(), moves to the code field on codeSent() and goes on
    // signedIn(), which comes before the presenter's action runs.
    void notifiesTheWindow() {
        // The spies attach after the start in init(), so the count of 1 below comes from the
        // second start alone.
        QSignalSpy changed(flow_.get(), &SignInFlow::changed);
        QSignalSpy codeSent(flow_.get(), &SignInFlow::codeSent);
        QStringList order;
        connect(flow_.get(), &SignInFlow::signedIn, this, [&order] { order << u"signedIn"_s; });
        flow_->start([&order] { order << u"onSuccess"_s; });
        QCOMPARE(changed.count(), 1);
        for (const QString& action : {u"email juno@example.net"_s, u"press"_s, u"code sent"_s}) {
            run(action);
        }
        QCOMPARE(codeSent.count(), 1);
        changed.clear();
        run(u"code 042917"_s);
        QCOMPARE(changed.count(), 1);
        // Setting the code to the value it already has must not announce a change, so the count
        // stays at 1.
        run(u"code 042917"_s);
        QCOMPARE(changed.count(), 1);
        run(u"press"_s);
        run(u"signed in"_s);
        QCOMPARE(order, (QStringList{u"signedIn"_s, u"onSuccess"_s}));
    }

    // The texts of each step.
    void texts() {
        QCOMPARE(flow_->subtitle(), u"orlune for linux \u2014 sign in to continue"_s);
        // The waitlist text is empty on the other steps.
        QCOMPARE(flow_->waitlistText(), QString());
        for (const QString& action : {u"email juno@example.net"_s, u"press"_s, u"code sent"_s}) {
            run(action);
        }
        QCOMPARE(flow_->subtitle(), u"Check your inbox for a six-digit code"_s);
        for (const QString& action : {u"code 042917"_s, u"press"_s, u"waitlisted"_s}) {
            run(action);
        }
        QCOMPARE(flow_->subtitle(), u"invite-only beta"_s);
        QCOMPARE(flow_->waitlistText(),
                 u"You are signed in, but Orlune is invite-only right now. Join the waitlist at "
                 u"orlune.example or return with an invite code."_s);
        // A new start leaves the waitlist with empty inputs.
        start();
        QCOMPARE(state(), u"email | Send code"_s);
        QCOMPARE(flow_->email(), QString());
        QCOMPARE(flow_->code(), QString());
    }

    // While the keyring has a prompt up the flow stays busy, off the GUI thread.
    void savingWaitsForTheKeyring() {
        // A local store replaces the backend for this test, and it must be detached again before
        // it goes out of scope.
        GatedSecretStore gated;
        OrluneAuthStore::setBackend(&gated);
        // Held before the session arrives, so the save blocks as it would behind a prompt.
        gated.hold();
        for (const QString& action : {u"email juno@example.net"_s, u"press"_s, u"code sent"_s,
                                      u"code 042917"_s, u"press"_s, u"signed in"_s}) {
            run(action);
        }
        // Lets the event loop run for a while, so that a result reported too early would be
        // delivered and fail the checks below.
        QTest::qWait(50);
        QCOMPARE(state(), u"code | Verifying\u2026 | busy"_s);
        QCOMPARE(successes_, 0);
        gated.release();
        // The result comes back from another thread through the event loop, so it has to be waited
        // for and cannot be compared straight after release().
        QTRY_COMPARE(successes_, 1);
        QVERIFY(OrluneAuthStore::isAuthenticated());
        QVERIFY(!gated.calledOnMainThread());
        OrluneAuthStore::setBackend(nullptr);
    }

    // An answer that arrives after the flow is gone must not touch it.
    void answerAfterTheFlowIsGone() {
        for (const QString& action : {u"email juno@example.net"_s, u"press"_s, u"code sent"_s,
                                      u"code 042917"_s, u"press"_s}) {
            run(action);
        }
        // The verification is still open at this point and the fixture holds its callback, which
        // outlives the flow. The answer below must find the flow gone: no success is counted and
        // nothing is written to the keyring. The reset in cleanup() then has nothing left to do.
        flow_.reset();
        fixture_->script.answerSession(SessionResult::success(issuedSession(true)));
        QCOMPARE(successes_, 0);
        QCOMPARE(fixture_->store.itemCount(), 0);
    }
};

QTEST_MAIN(SignInFlowTest)
#include "tst_signinflow.moc"
