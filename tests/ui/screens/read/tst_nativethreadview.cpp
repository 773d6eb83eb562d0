/*
 * Drives a NativeThreadView through loads, compile polling, navigation and user actions, with a
 * scripted service and a clock that moves only when told to. Each test gets a fresh client, clock
 * and view from init(). The client holds every request until the test answers it, so answers can
 * come late, out of order or after the view is gone. Tables describe a scenario as short text
 * steps, which run() turns into view calls, answers and elapsed time, and then compare the state
 * the view ends in. Other tests call the view directly where states in between matter.
 */
#include "ManualScreenClock.h"
#include "NativeThreadView.h"
#include "OrluneNotifications.h"
#include "ReadFixtures.h"
#include "ScriptedReadClient.h"

#include <QMetaEnum>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using namespace Qt::StringLiterals;
using ReadFixtures::card;
using ReadFixtures::cards;
using Deck = ReadClient::Deck;
using Moments = QList<ThreadMoment>;

namespace {

// Shown as the error message for a timeout; the thread status keeps the service's own words.
const QString timeoutWording = u"orlune took too long, tap load thread to retry"_s;
const QString stillCompiling = u"Thread is compiling on the server. Tap ↻ or wait a few seconds."_s;

// Turning the enum into its name lets tables hold plain strings and makes a failed comparison
// readable. A value without a key gives an empty string.
QString contentName(NativeThreadView::Content content) {
    return QString::fromLatin1(
        QMetaEnum::fromType<NativeThreadView::Content>().valueToKey(int(content)));
}

// A weave moment that has been read-checked and asks for a commitment.
ThreadMoment askingCommitment(const QString& id) {
    // Both members are needed for the commitment bar: without the read check the card still asks
    // for that, and without a prompt it shows no bar.
    return card(id, {{u"read_checked"_s, true}, {u"commit_prompt"_s, u"one move?"_s}});
}

} // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so the members
// below start afresh for each row.
class NativeThreadViewTest : public QObject {
    Q_OBJECT

private:
    // The test keeps its own share of the client, so it can still read the calls and release
    // answers after the view has been destroyed.
    std::shared_ptr<ScriptedReadClient> client_;
    ManualScreenClock clock_;
    // Read through the callback given to the view, so a test can change it while the view is
    // alive.
    FdaStatus diskAccess_ = FdaStatus::granted;
    std::unique_ptr<NativeThreadView> view_;

    // No active card gives an empty string, which is what the tables hold for it.
    QString activeId() const {
        const ThreadMoment* active = view_->active();
        return active ? active->id() : QString();
    }

    // Leaves out onboarding and action requests, so rows list only the loads, in the order they
    // were sent.
    QStringList fetchCalls() const {
        QStringList fetches;
        for (const QString& call : client_->calls) {
            if (call == "fetch"_L1 || call == "refresh"_L1) {
                fetches << call;
            }
        }
        return fetches;
    }

    // Runs a script of user actions, service answers and time:
    //   start | refresh | notify | next | previous | signedout | wait <ms>
    //   deck[#n] <ids|-> [compiling] [recompiled]   answers the oldest (or n-th) pending load
    //   fail[#n] <message>                          fails it
    //   confirm | correct <text> | reply <text> | commit <text> | propose
    void run(const QStringList& steps) {
        for (const QString& step : steps) {
            const QString verb = step.section(u' ', 0, 0);
            // Everything after the first space is kept, including further spaces: "correct  missed
            // it " gives " missed it ". Tests of trimming rely on this.
            const QString rest = step.section(u' ', 1);
            // The number is a zero-based position among the loads still pending, not among all
            // loads made: "deck#1" answers the second oldest, and plain "deck" the oldest.
            const qsizetype at = verb.contains(u'#') ? verb.section(u'#', 1).toInt() : 0;
            if (verb == "start"_L1) {
                view_->start();
            } else if (verb == "refresh"_L1) {
                view_->refresh();
            } else if (verb == "notify"_L1) {
                OrluneNotifications::postRefreshThread();
            } else if (verb == "next"_L1) {
                view_->next();
            } else if (verb == "previous"_L1) {
                view_->previous();
            } else if (verb == "signedout"_L1) {
                // Stays set for the rest of the test: each later request fails before its call
                // returns, while requests already held keep waiting for an answer.
                client_->failNow = u"not signed in"_s;
            } else if (verb == "wait"_L1) {
                clock_.advance(std::chrono::milliseconds(rest.toLongLong()));
            } else if (verb.startsWith("deck"_L1) || verb.startsWith("fail"_L1)) {
                // Guards the takeAt() inside succeed() and fail() against a position that is not
                // there. On failure it leaves only run(), so a caller with more to check has to
                // ask whether the test has failed.
                QVERIFY2(at < client_->fetches.size(), qPrintable(u"no load pending: "_s + step));
                if (verb.startsWith("fail"_L1)) {
                    ScriptedReadClient::fail(client_->fetches, rest, at);
                } else {
                    // The ids must be the first word; the flags are looked up by name and may come
                    // in either order.
                    const QStringList words = rest.split(u' ');
                    ScriptedReadClient::succeed(client_->fetches,
                                                Deck{cards(words[0]),
                                                     words.contains(u"recompiled"_s),
                                                     words.contains(u"compiling"_s)},
                                                at);
                }
            } else if (verb == "confirm"_L1) {
                view_->submitReadCheck(u"confirm"_s);
            } else if (verb == "correct"_L1) {
                // Opens the correction field, fills it and submits, as a user would. A second
                // "correct" step repeats all three.
                view_->startCorrecting();
                view_->setCorrectionText(rest);
                view_->submitReadCheck(u"correct"_s);
            } else if (verb == "reply"_L1) {
                view_->setReplyText(rest);
                view_->sendReply();
            } else if (verb == "commit"_L1) {
                view_->setCommitText(rest);
                view_->submitCommitment();
            } else if (verb == "propose"_L1) {
                view_->draftCompass();
            } else {
                QFAIL(qPrintable(u"unknown step: "_s + step));
            }
        }
    }

    // Also builds expected values: twelve rounds of a two-step list give 24 steps, and thirteen of
    // "fetch" joined by spaces give the expected load list.
    static QStringList repeat(const QStringList& steps, int times) {
        QStringList all;
        for (int i = 0; i < times; ++i) {
            all << steps;
        }
        return all;
    }

    // Brings the view to a settled deck and then forgets the calls, so a test sees only the
    // requests it causes itself. It answers the oldest pending load, so no earlier one may be
    // waiting. The onboarding request stays unanswered in the client.
    void startWith(const Moments& moments) {
        view_->start();
        ScriptedReadClient::succeed(client_->fetches, Deck{moments, false, false});
        client_->calls.clear();
    }

private slots:
    void init() {
        client_ = std::make_shared<ScriptedReadClient>();
        clock_ = ManualScreenClock();
        diskAccess_ = FdaStatus::granted;
        // The client, clock and disk status are renewed before the view is built on them. The
        // previous view is already gone by then, because cleanup() destroyed it.
        view_ = std::make_unique<NativeThreadView>(client_, clock_, [this] { return diskAccess_; });
    }

    // Destroys the view while the clock and client it was built with still exist.
    void cleanup() { view_.reset(); }

    void startsEmptyAndLoading() {
        QCOMPARE(view_->count(), 0);
        QCOMPARE(view_->index(), 0);
        // A view counts as loading even before start(), so the first thing shown is the loading
        // state, not an empty deck; no request has been sent yet.
        QVERIFY(view_->loading());
        QVERIFY(!view_->refreshing());
        QCOMPARE(view_->content(), NativeThreadView::Content::Loading);
        QCOMPARE(view_->loadGeneration(), 0u);
        QCOMPARE(view_->bottomBar(), NativeThreadView::BottomBar::Compose);
        QVERIFY(client_->calls.isEmpty());
    }

    // Each row gives a script and the state after its last step. `fetches` joins the loads with
    // spaces, `status` is the thread status, `error` the error message, and `polls` the compile
    // poll counter.
    void deckStateMachine_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("fetches");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("refreshing");
        QTest::addColumn<int>("polls");
        QTest::addColumn<QString>("content");

        const QString poll = u"wait 5000"_s;
        const QString fetch = u"fetch"_s;

        // First loads, and polling an empty deck while the service compiles.
        QTest::newRow("first load, empty and compiling")
            << QStringList{u"start"_s, u"deck - compiling"_s} << fetch << QString()
            << u"compiling… (1/12)"_s << QString() << true << 1 << u"Empty"_s;
        QTest::newRow("its poll is not made before 5 s")
            << QStringList{u"start"_s, u"deck - compiling"_s, u"wait 4999"_s} << fetch << QString()
            << u"compiling… (1/12)"_s << QString() << true << 1 << u"Empty"_s;
        // The request goes out but the counter stays at 1: it rises when the next answer still
        // says compiling, not when the poll is sent.
        QTest::newRow("its poll is made at 5 s")
            << QStringList{u"start"_s, u"deck - compiling"_s, poll} << u"fetch fetch"_s << QString()
            << u"compiling… (1/12)"_s << QString() << true << 1 << u"Empty"_s;
        // The first answer schedules poll 1, and the answers to polls 1 to 11 raise the counter to
        // 12. The answer to poll 12 ends the run, so the last wait sends nothing: one load and
        // twelve polls make 13 fetches.
        QTest::newRow("after the 12th poll the empty state says it still compiles")
            << QStringList{u"start"_s, u"deck - compiling"_s} +
                   repeat({poll, u"deck - compiling"_s}, 12) + QStringList{poll}
            << repeat({fetch}, 13).join(u' ') << QString() << u"compiling…"_s << stillCompiling
            << false << 12 << u"Empty"_s;
        // The answer resets the counter to 0 and puts the number of cards in the status.
        QTest::newRow("the compile finishes on a poll")
            << QStringList{u"start"_s, u"deck - compiling"_s, poll, u"deck a,b recompiled"_s}
            << u"fetch fetch"_s << u"a"_s << u"recompiled · 2 cards"_s << QString() << false << 0
            << u"Card"_s;
        // The flag is ignored here because there are cards to show and the user did not ask for a
        // refresh; five seconds later there is still one fetch.
        QTest::newRow("first load with cards while compiling does not poll")
            << QStringList{u"start"_s, u"deck a,b compiling"_s, poll} << fetch << u"a"_s
            << QString() << QString() << false << 0 << u"Card"_s;
        QTest::newRow("first load, empty and not compiling")
            << QStringList{u"start"_s, u"deck -"_s} << fetch << QString() << QString() << QString()
            << false << 0 << u"Empty"_s;

        // Refreshes with cards while the service recompiles.
        const QStringList recompiling{u"start"_s, u"deck a,b,c,d,e"_s, u"refresh"_s,
                                      u"deck a,b,c,d,e compiling"_s};
        QTest::newRow("refresh with cards while compiling")
            << recompiling << u"fetch refresh"_s << u"a"_s << u"recompiling… (1/12)"_s << QString()
            << true << 1 << u"Card"_s;
        // The poll goes out as a plain "fetch"; only the request that began the run was a
        // "refresh".
        QTest::newRow("its poll answers recompiled")
            << recompiling + QStringList{poll, u"deck a,b,c,d,e recompiled"_s}
            << u"fetch refresh fetch"_s << u"a"_s << u"recompiled · 5 cards"_s << QString() << false
            << 0 << u"Card"_s;
        QTest::newRow("recompiled clears 3 s later")
            << recompiling + QStringList{poll, u"deck a,b,c,d,e recompiled"_s, u"wait 3000"_s}
            << u"fetch refresh fetch"_s << u"a"_s << QString() << QString() << false << 0
            << u"Card"_s;
        QTest::newRow("a refresh is up to date, then quiet")
            << QStringList{u"start"_s, u"deck a"_s, u"refresh"_s, u"deck a"_s} << u"fetch refresh"_s
            << u"a"_s << u"up to date"_s << QString() << false << 0 << u"Card"_s;
        // The status becomes empty, not "up to date", which is the answer to a refresh and not to
        // a poll.
        QTest::newRow("a poll answer that neither compiles nor recompiled clears the counter")
            << recompiling + QStringList{poll, u"deck a,b,c,d,e"_s} << u"fetch refresh fetch"_s
            << u"a"_s << QString() << QString() << false << 0 << u"Card"_s;
        // With cards on screen the run ends quietly: no status, no error and a counter of 0. An
        // empty deck instead keeps its counter at 12 and explains itself.
        QTest::newRow("the run with cards ends after the 12th poll")
            << QStringList{u"start"_s, u"deck a"_s, u"refresh"_s, u"deck a compiling"_s} +
                   repeat({poll, u"deck a compiling"_s}, 12) + QStringList{poll}
            << u"fetch refresh "_s + repeat({fetch}, 12).join(u' ') << u"a"_s << QString()
            << QString() << false << 0 << u"Card"_s;

        // Stale answers.
        QTest::newRow("a refresh notification drops the first load's answer")
            << QStringList{u"start"_s, u"notify"_s, u"deck x,y"_s} << u"fetch refresh"_s
            << QString() << u"refreshing…"_s << QString() << true << 0 << u"Empty"_s;
        // The notification starts a second load while the first is unanswered. The first answer,
        // x,y, is dropped and the second, a,b, is applied.
        QTest::newRow("and applies its own")
            << QStringList{u"start"_s, u"notify"_s, u"deck x,y"_s, u"deck a,b"_s}
            << u"fetch refresh"_s << u"a"_s << u"up to date"_s << QString() << false << 0
            << u"Card"_s;
        // Here the newer load is answered first. The late x,y must not overwrite a,b, so being the
        // last to arrive is not enough for an answer to count.
        QTest::newRow("the older answer arriving last is dropped too")
            << QStringList{u"start"_s, u"notify"_s, u"deck#1 a,b"_s, u"deck x,y"_s}
            << u"fetch refresh"_s << u"a"_s << u"up to date"_s << QString() << false << 0
            << u"Card"_s;
        // The notification comes before the poll is due. When its 5 s pass no plain "fetch"
        // follows, and the counter is already back at 0.
        QTest::newRow("a poll pending when a newer load starts does nothing")
            << recompiling + QStringList{u"notify"_s, poll} << u"fetch refresh refresh"_s << u"a"_s
            << u"refreshing…"_s << QString() << true << 0 << u"Card"_s;
        QTest::newRow("the newer load's answer is used")
            << recompiling + QStringList{u"notify"_s, poll, u"deck b,a"_s}
            << u"fetch refresh refresh"_s << u"a"_s << u"up to date"_s << QString() << false << 0
            << u"Card"_s;
        // Only one "refresh" is sent for two presses, whereas a notification starts a new load
        // even over one in flight.
        QTest::newRow("the refresh button waits for the load in flight")
            << QStringList{u"start"_s, u"deck a"_s, u"refresh"_s, u"refresh"_s}
            << u"fetch refresh"_s << u"a"_s << u"refreshing…"_s << QString() << true << 0
            << u"Card"_s;

        // Which card is active.
        const QStringList onThird{u"start"_s, u"deck a,b,c"_s, u"next"_s, u"next"_s};
        // The card is followed by id: c moves from the third place to the first and stays active.
        QTest::newRow("a refresh keeps the active card where it moved")
            << onThird + QStringList{u"refresh"_s, u"deck c,a,b"_s} << u"fetch refresh"_s << u"c"_s
            << u"up to date"_s << QString() << false << 0 << u"Card"_s;
        // Card c is gone, so a refresh starts over at x; a poll in the same position goes to the
        // last card instead.
        QTest::newRow("a refresh without the active card goes to the first")
            << onThird + QStringList{u"refresh"_s, u"deck x,a,b"_s} << u"fetch refresh"_s << u"x"_s
            << u"up to date"_s << QString() << false << 0 << u"Card"_s;
        // The user moves to b after the refresh was answered but before the poll goes out, so b is
        // the card to keep, not the a that was active when the run began.
        QTest::newRow("a poll keeps the card active when it is made")
            << QStringList{u"start"_s,
                           u"deck a,b,c"_s,
                           u"refresh"_s,
                           u"deck a,b,c compiling"_s,
                           u"next"_s,
                           poll,
                           u"deck c,b,a compiling"_s}
            << u"fetch refresh fetch"_s << u"b"_s << u"recompiling… (2/12)"_s << QString() << true
            << 2 << u"Card"_s;
        // The active position was 2 and the new deck has two cards, so the view ends on position
        // 1, card b.
        QTest::newRow("a poll that loses the active card moves to the last")
            << onThird + QStringList{u"refresh"_s, u"deck a,b,c compiling"_s, poll,
                                     u"deck a,b compiling"_s}
            << u"fetch refresh fetch"_s << u"b"_s << u"recompiling… (2/12)"_s << QString() << true
            << 2 << u"Card"_s;

        // Failures.
        QTest::newRow("a timeout gets its own wording")
            << QStringList{u"start"_s, u"fail the request timed out"_s} << fetch << QString()
            << u"the request timed out"_s << timeoutWording << false << 0 << u"Empty"_s;
        // The match ignores case and surrounding text; the status still shows the message as
        // received.
        QTest::newRow("in any capitalisation")
            << QStringList{u"start"_s, u"fail Request TIMED OUT after 45 s"_s} << fetch << QString()
            << u"Request TIMED OUT after 45 s"_s << timeoutWording << false << 0 << u"Empty"_s;
        QTest::newRow("any other failure shows as it comes")
            << QStringList{u"start"_s, u"fail thread is updating — try again in a minute"_s}
            << fetch << QString() << u"thread is updating — try again in a minute"_s
            << u"thread is updating — try again in a minute"_s << false << 0 << u"Empty"_s;
        // The wait after the failure sends nothing, so no further poll was left on the clock.
        QTest::newRow("a failure ends polling and keeps the cards")
            << recompiling + QStringList{poll, u"fail boom"_s, poll} << u"fetch refresh fetch"_s
            << u"a"_s << u"boom"_s << u"boom"_s << false << 0 << u"Card"_s;
        // The failure arrives inside start(), so the view must not set its busy state after making
        // the request, or nothing would clear it.
        QTest::newRow("not signed in answers before the call returns")
            << QStringList{u"signedout"_s, u"start"_s} << fetch << QString() << u"not signed in"_s
            << u"not signed in"_s << false << 0 << u"Empty"_s;
        QTest::newRow("a refresh while signed out does not stay busy")
            << QStringList{u"start"_s, u"deck a"_s, u"signedout"_s, u"refresh"_s}
            << u"fetch refresh"_s << u"a"_s << u"not signed in"_s << u"not signed in"_s << false
            << 0 << u"Card"_s;
    }

    void deckStateMachine() {
        QFETCH(QStringList, steps);
        QFETCH(QString, fetches);
        QFETCH(QString, active);
        QFETCH(QString, status);
        QFETCH(QString, error);
        QFETCH(bool, refreshing);
        QFETCH(int, polls);
        QFETCH(QString, content);

        run(steps);
        // A failed check in run() returns only from run(), so without this the comparisons would
        // go on with a half-run script.
        if (QTest::currentTestFailed()) {
            return;
        }
        QCOMPARE(fetchCalls().join(u' '), fetches);
        QCOMPARE(activeId(), active);
        QCOMPARE(view_->threadStatus(), status);
        QCOMPARE(view_->errorMessage(), error);
        QCOMPARE(view_->refreshing(), refreshing);
        QCOMPARE(view_->compilePolls(), polls);
        QCOMPARE(contentName(view_->content()), content);
        // Expected in every row, even the one whose only answer was dropped while a refresh is
        // still pending.
        QVERIFY(!view_->loading());
    }

    // The main window destroys the screen on every tab switch; whatever was pending then must
    // neither crash nor reach the service.
    void destroyedMidway_data() {
        // No script here answers the onboarding request, so each row leaves at least that one
        // waiting besides what it is named after.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("mid first load") << QStringList{u"start"_s};
        QTest::newRow("poll scheduled") << QStringList{u"start"_s, u"deck - compiling"_s};
        QTest::newRow("poll in flight")
            << QStringList{u"start"_s, u"deck - compiling"_s, u"wait 5000"_s};
        QTest::newRow("status clean-up scheduled")
            << QStringList{u"start"_s, u"deck a"_s, u"refresh"_s, u"deck a"_s};
        QTest::newRow("read check in flight")
            << QStringList{u"start"_s, u"deck a,b"_s, u"confirm"_s};
        QTest::newRow("commitment in flight")
            << QStringList{u"start"_s, u"deck a"_s, u"commit a move"_s};
        QTest::newRow("reply in flight")
            << QStringList{u"start"_s, u"deck anchor"_s, u"reply hello"_s};
        QTest::newRow("proposal in flight")
            << QStringList{u"start"_s, u"deck anchor"_s, u"propose"_s};
    }

    void destroyedMidway() {
        QFETCH(QStringList, steps);
        run(steps);
        // Still valid after the view is reset, because the test holds its own share of the client.
        ScriptedReadClient& client = *client_;
        QVERIFY(client.pendingCount() + clock_.pending() > 0);
        view_.reset();
        // Any request made by a callback that outlived the view would make the list differ from
        // this copy.
        const QStringList callsBefore = client.calls;
        // Every answer a success, so a live screen would go on to load and poll.
        while (client.pendingCount() > 0) {
            if (!client.fetches.isEmpty()) {
                ScriptedReadClient::succeed(client.fetches, Deck{cards(u"a,b"_s), false, true});
            } else if (!client.onboardings.isEmpty()) {
                ScriptedReadClient::succeed(client.onboardings, ThreadOnboardingStatus());
            } else if (!client.readChecks.isEmpty()) {
                ScriptedReadClient::succeed(client.readChecks, cards(u"a,b"_s));
            } else if (!client.commits.isEmpty()) {
                ScriptedReadClient::succeed(client.commits, cards(u"a,b"_s));
            } else if (!client.replies.isEmpty()) {
                ScriptedReadClient::succeed(client.replies, std::monostate());
            } else {
                // What remains is taken to be a proposal, because no script here answers an
                // onboarding question or asks for a trace. A row that does so needs a branch of
                // its own.
                ScriptedReadClient::succeed(client.proposals, u"a compass"_s);
            }
        }
        // Long enough for the 5 s poll and the status clean-ups of 2.5 to 4 s to fall due.
        clock_.advance(std::chrono::milliseconds(60000));
        QCOMPARE(client.calls, callsBefore);
    }

    // Only a denied status asks for the Connect screen; the other three, including unknown, stay
    // silent.
    void connectNudgeOncePerScreen_data() {
        QTest::addColumn<FdaStatus>("status");
        QTest::addColumn<int>("nudges");
        QTest::newRow("denied") << FdaStatus::denied << 1;
        QTest::newRow("granted") << FdaStatus::granted << 0;
        QTest::newRow("no database") << FdaStatus::noImessage << 0;
        QTest::newRow("unknown") << FdaStatus::unknown << 0;
    }

    void connectNudgeOncePerScreen() {
        QFETCH(FdaStatus, status);
        QFETCH(int, nudges);
        diskAccess_ = status;
        // Has to exist before start(), because a spy counts only the signals sent after it was
        // made.
        QSignalSpy shown(OrluneNotifications::instance(), &OrluneNotifications::orluneShowConnect);
        view_->start();
        view_->start();
        QCOMPARE(shown.size(), nudges);
        // True for every status, so it records that the question was considered, not that the
        // nudge was shown.
        QVERIFY(view_->didNudgeConnect());
        // A new screen (the tab selected again) considers it again.
        NativeThreadView again(client_, clock_, [this] { return diskAccess_; });
        again.start();
        // The new view has its own flag, so a denied status gives a second signal: 2 in all, and 0
        // for the others.
        QCOMPARE(shown.size(), 2 * nudges);
        // Two starts of the first view and one of the second: only the nudge is limited to once,
        // not the onboarding request.
        QCOMPARE(client_->calls.count(u"onboarding"_s), 3);
    }

    void emptyStateMessage() {
        diskAccess_ = FdaStatus::granted;
        view_->start();
        ScriptedReadClient::succeed(client_->fetches, Deck{});
        QCOMPARE(view_->emptyMessage(),
                 u"Cards are ready on the server. Tap Load Thread or open Connect."_s);
        // Read again each time: a probe in between changes it.
        diskAccess_ = FdaStatus::noImessage;
        QVERIFY(
            view_->emptyMessage().startsWith(u"The Messages database is not on this computer"_s));
        // Loading from the empty state goes out as a "refresh", not as the plain "fetch" that
        // start() uses.
        view_->loadThread();
        QCOMPARE(client_->calls.last(), u"refresh"_s);
        ScriptedReadClient::fail(client_->fetches, u"no route to host"_s);
        // A failure message takes precedence over the one for the disk status, which is still set
        // to the missing database.
        QCOMPARE(view_->emptyMessage(), u"no route to host"_s);
    }

    void onboardingIsAskedForOnAppearance() {
        view_->start();
        QCOMPARE(client_->calls, (QStringList{u"onboarding"_s, u"fetch"_s}));
        // An incomplete status with a question makes the onboarding show.
        ScriptedReadClient::succeed(
            client_->onboardings,
            ThreadOnboardingStatus::parse({{u"complete"_s, false}, {u"question"_s, u"why?"_s}}));
        QVERIFY(view_->onboarding()->shown());
        QCOMPARE(view_->onboarding()->question(), u"why?"_s);
    }

    void navigation() {
        startWith(cards(u"a,b,c"_s));
        QVERIFY(view_->multipleCards());
        QVERIFY(!view_->canGoPrevious());
        // The key counts as handled at the first card too, although the position does not move.
        QVERIFY(view_->handleKey(Qt::Key_Left));
        QCOMPARE(view_->index(), 0);
        QVERIFY(view_->handleKey(Qt::Key_Right));
        QVERIFY(view_->handleKey(Qt::Key_Right));
        // The third press has no card to go to: from 0 the position goes to 1, then 2, and stays
        // there.
        QVERIFY(view_->handleKey(Qt::Key_Right));
        QCOMPARE(view_->index(), 2);
        QVERIFY(!view_->canGoNext());
        QVERIFY(!view_->handleKey(Qt::Key_Up));
        QCOMPARE(view_->activeLabel(), u"this week"_s);
        const QModelIndex row = view_->deck()->index(2);
        // The model's active role has to follow the view's position, since the cards read it from
        // there.
        QVERIFY(view_->deck()->data(row, MomentDeckModel::ActiveRole).toBool());
        QVERIFY(
            !view_->deck()->data(view_->deck()->index(0), MomentDeckModel::ActiveRole).toBool());

        // One card: no arrows, no dots.
        startWith(cards(u"solo"_s));
        QVERIFY(!view_->multipleCards());
        QVERIFY(!view_->canGoNext());
    }

    void bottomBar_data() {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<bool>("anchor");
        QTest::addColumn<NativeThreadView::BottomBar>("bar");
        QTest::newRow("anchor") << QJsonObject() << true << NativeThreadView::BottomBar::Compose;
        QTest::newRow("weave to read-check")
            << QJsonObject() << false << NativeThreadView::BottomBar::ReadCheck;
        QTest::newRow("read-checked, asking a commitment")
            << QJsonObject{{u"read_checked"_s, true}, {u"commit_prompt"_s, u"one move?"_s}} << false
            << NativeThreadView::BottomBar::Commitment;
        // An empty prompt is treated like a missing one.
        QTest::newRow("read-checked, empty prompt")
            << QJsonObject{{u"read_checked"_s, true}, {u"commit_prompt"_s, u""_s}} << false
            << NativeThreadView::BottomBar::NoBar;
        QTest::newRow("read-checked, no prompt") << QJsonObject{{u"read_checked"_s, true}} << false
                                                 << NativeThreadView::BottomBar::NoBar;
    }

    void bottomBar() {
        QFETCH(QJsonObject, extra);
        QFETCH(bool, anchor);
        QFETCH(NativeThreadView::BottomBar, bar);
        // card() takes the kind from the id, so the choice between "anchor" and "w" is what makes
        // it an anchor or a weave moment.
        startWith({card(anchor ? u"anchor"_s : u"w"_s, extra)});
        QCOMPARE(view_->bottomBar(), bar);
        QCOMPARE(view_->canEditReply(), anchor);
    }

    void composeBarWithoutActiveCard() {
        startWith({});
        // There is no card to hold this draft, and the later sendReply() must not send it.
        view_->setReplyText(u"hello"_s);
        QCOMPARE(view_->bottomBar(), NativeThreadView::BottomBar::Compose);
        QCOMPARE(view_->replyPlaceholder(), u"reply…"_s);
        QVERIFY(!view_->canEditReply());
        QVERIFY(!view_->canSendReply());
        view_->sendReply();
        QVERIFY(client_->calls.isEmpty());
    }

    // A second press while the first request is in flight sends nothing.
    void doublePressSendsOnce_data() {
        QTest::addColumn<Moments>("deck");
        QTest::addColumn<QString>("press");
        QTest::addColumn<QString>("sent");
        QTest::newRow("yeah, that's it") << cards(u"w"_s) << u"confirm"_s << u"read w confirm"_s;
        QTest::newRow("correction")
            << cards(u"w"_s) << u"correct not thursdays"_s << u"read w correct not thursdays"_s;
        QTest::newRow("reply") << cards(u"anchor"_s) << u"reply sleep"_s << u"reply anchor sleep"_s;
        QTest::newRow("commitment")
            << Moments{askingCommitment(u"w"_s)} << u"commit call Teo"_s << u"commit w call Teo"_s;
        QTest::newRow("compass draft") << cards(u"anchor"_s) << u"propose"_s << u"propose"_s;
    }

    void doublePressSendsOnce() {
        QFETCH(Moments, deck);
        QFETCH(QString, press);
        QFETCH(QString, sent);
        startWith(deck);
        // Both presses come before any answer. The second repeats the whole step, so setting the
        // text again must not allow a second request either.
        run({press, press});
        QCOMPARE(client_->calls, QStringList{sent});
    }

    void whitespaceCorrectionDoesNothing() {
        startWith(cards(u"w"_s));
        run({u"correct  \t  "_s});
        QVERIFY(client_->calls.isEmpty());
        // The text was only blanks, so nothing was sent and the field stays open for the user.
        QVERIFY(view_->correcting());
        // Only spaces and tabs are trimmed: the line break the user typed is sent.
        run({u"correct \tfix it\n \t"_s});
        QCOMPARE(client_->calls, QStringList{u"read w correct fix it\n"_s});
        QVERIFY(view_->voting());
    }

    void readCheckFlow() {
        startWith(cards(u"a,w,c"_s));
        view_->next();
        // The header shows this question at first and is also where a failed read check puts its
        // error.
        QCOMPARE(view_->readCheckHeader(), u"does this land?"_s);
        run({u"correct  missed it "_s});
        ScriptedReadClient::fail(client_->readChecks, u"moment not found"_s);
        QVERIFY(!view_->voting());
        QCOMPARE(view_->readCheckHeader(), u"moment not found"_s);
        QVERIFY(view_->readCheckHeaderIsError());
        QVERIFY(view_->correcting());
        // After a failure the draft is kept exactly as typed, spaces included, so the user can
        // send it again.
        QCOMPARE(view_->correctionText(), u" missed it "_s);

        run({u"correct  missed it "_s});
        // The answer is a whole new deck in another order; w is found by id and stays active.
        ScriptedReadClient::succeed(
            client_->readChecks,
            Moments{card(u"c"_s), card(u"w"_s, {{u"read_checked"_s, true}}), card(u"a"_s)});
        QCOMPARE(activeId(), u"w"_s);
        QCOMPARE(view_->index(), 1);
        QVERIFY(!view_->correcting());
        QVERIFY(view_->correctionText().isEmpty());
        QVERIFY(view_->voteStatus().isEmpty());
        QCOMPARE(view_->bottomBar(), NativeThreadView::BottomBar::NoBar);
    }

    void actionKeepsIndexInDeck() {
        startWith(cards(u"a,b,c"_s));
        view_->next();
        view_->next();
        run({u"confirm"_s});
        ScriptedReadClient::succeed(client_->readChecks, cards(u"x"_s));
        // The position was 2 and the new deck has one card, so it falls back to 0.
        QCOMPARE(view_->index(), 0);
        QCOMPARE(activeId(), u"x"_s);
    }

    // The answer to a read check or commitment is newer than any deck still on its way.
    void actionAnswerOutranksLoadInFlight() {
        startWith(cards(u"a,b"_s));
        view_->refresh();
        ScriptedReadClient::succeed(client_->fetches, Deck{cards(u"a,b"_s), false, true});
        QCOMPARE(view_->threadStatus(), u"recompiling… (1/12)"_s);
        run({u"confirm"_s});
        ScriptedReadClient::succeed(
            client_->readChecks, Moments{card(u"a"_s, {{u"read_checked"_s, true}}), card(u"b"_s)});
        // The read check's answer ends the recompiling run: its status goes, and the poll due at 5
        // s is not sent.
        QVERIFY(!view_->refreshing());
        QVERIFY(view_->threadStatus().isEmpty());
        clock_.advance(std::chrono::milliseconds(5000));
        QCOMPARE(client_->fetches.size(), 0);
        QVERIFY(view_->active()->readChecked());

        // The other order: a refresh is on its way when the read check is made, and it is answered
        // last.
        view_->refresh();
        run({u"next"_s, u"confirm"_s});
        ScriptedReadClient::succeed(client_->readChecks,
                                    Moments{card(u"a"_s, {{u"read_checked"_s, true}}),
                                            card(u"b"_s, {{u"read_checked"_s, true}})});
        // These cards carry no read check, so applying this older deck would undo both checks
        // confirmed above.
        ScriptedReadClient::succeed(client_->fetches, Deck{cards(u"a,b"_s), false, false});
        QVERIFY(view_->active()->readChecked());
        QVERIFY(view_->moments()[0].readChecked());
    }

    void emptyIdIsNeverSent_data() {
        QTest::addColumn<Moments>("deck");
        QTest::addColumn<QString>("press");
        QTest::newRow("read check") << Moments{card(u""_s)} << u"confirm"_s;
        QTest::newRow("commitment") << Moments{askingCommitment(u""_s)} << u"commit a move"_s;
        // Built by hand because card() would turn an empty id into a weave moment, which has no
        // reply field.
        QTest::newRow("reply") << Moments{ReadFixtures::moment(
                                      {{u"id"_s, u""_s}, {u"kind"_s, u"anchor"_s}})}
                               << u"reply hello"_s;
    }

    void emptyIdIsNeverSent() {
        QFETCH(Moments, deck);
        QFETCH(QString, press);
        startWith(deck);
        run({press});
        QVERIFY(client_->calls.isEmpty());
        // Joining the three texts checks two things at once: the right action shows the message,
        // and the other two stay empty.
        const QString shown = view_->voteStatus() + view_->commitStatus() + view_->replyStatus();
        QCOMPARE(shown, u"invalid moment id"_s);
        QVERIFY(!view_->voting() && !view_->committing() && !view_->replying());
    }

    // A draft belongs to the card it was typed on, and an action sends that card's own draft.
    void draftStaysWithItsCard() {
        startWith(cards(u"anchor,b,c"_s));
        view_->setReplyText(u"my compass"_s);
        view_->next();
        QVERIFY(view_->replyText().isEmpty());
        view_->startCorrecting();
        view_->setCorrectionText(u"about b"_s);
        view_->next();
        QVERIFY(!view_->correcting());
        QVERIFY(view_->correctionText().isEmpty());
        view_->startCorrecting();
        view_->submitReadCheck(u"correct"_s);
        // Card c has no draft of its own, so submitting there sends nothing, least of all what was
        // typed about b.
        QVERIFY(client_->calls.isEmpty());
        view_->previous();
        // Coming back to b restores both its open field and its text.
        QVERIFY(view_->correcting());
        view_->submitReadCheck(u"correct"_s);
        QCOMPARE(client_->calls, QStringList{u"read b correct about b"_s});
        view_->previous();
        QCOMPARE(view_->replyText(), u"my compass"_s);
    }

    void replyFlow() {
        startWith(cards(u"w,anchor"_s));
        view_->next();
        QCOMPARE(view_->replyPlaceholder(), u"what are you living by? name a couple things…"_s);
        view_->setReplyText(u"  be there for Teo \n"_s);
        QVERIFY(view_->canSendReply());
        view_->sendReply();
        QVERIFY(view_->replying());
        // The draft is still there, but nothing more can be sent until the answer arrives.
        QVERIFY(!view_->canSendReply());
        ScriptedReadClient::fail(client_->replies, u"request failed (500)"_s);
        QCOMPARE(view_->replyStatus(), u"request failed (500)"_s);
        QVERIFY(view_->replyStatusIsError());
        QCOMPARE(view_->replyText(), u"  be there for Teo \n"_s);

        view_->sendReply();
        // The reply is trimmed of its line break too, unlike a correction, which keeps one at its
        // end.
        QCOMPARE(client_->calls.last(), u"reply anchor be there for Teo"_s);
        // Sending again clears the old error at once, before the answer comes.
        QVERIFY(view_->replyStatus().isEmpty());
        ScriptedReadClient::succeed(client_->replies, std::monostate());
        QCOMPARE(view_->replyStatus(), u"sent"_s);
        QVERIFY(!view_->replyStatusIsError());
        QVERIFY(view_->replyText().isEmpty());
        // The refresh it starts keeps the replied card.
        QCOMPARE(client_->calls.last(), u"refresh"_s);
        ScriptedReadClient::succeed(client_->fetches, Deck{cards(u"anchor,w"_s), false, false});
        // The refreshed deck moves the card from position 1 to 0, and it is still the active one.
        QCOMPARE(activeId(), u"anchor"_s);
        // "sent" lasts 2500 ms: it is there at 2499 and gone 1 ms later. The deck reload in
        // between does not clear it.
        clock_.advance(std::chrono::milliseconds(2499));
        QCOMPARE(view_->replyStatus(), u"sent"_s);
        clock_.advance(std::chrono::milliseconds(1));
        QVERIFY(view_->replyStatus().isEmpty());
    }

    void textTypedDuringReplyStays() {
        startWith(cards(u"anchor"_s));
        run({u"reply first"_s});
        view_->setReplyText(u"first, and more"_s);
        ScriptedReadClient::succeed(client_->replies, std::monostate());
        // A successful reply clears the field only when it still holds what was sent; here the
        // user has gone on typing.
        QCOMPARE(view_->replyText(), u"first, and more"_s);
    }

    void commitmentFlow() {
        startWith(Moments{card(u"a"_s), askingCommitment(u"w"_s)});
        view_->next();
        QCOMPARE(view_->commitHeader(), u"one move?"_s);
        QVERIFY(!view_->canSendCommit());
        run({u"commit  call Teo  "_s});
        QVERIFY(view_->committing());
        QVERIFY(!view_->canSendCommit());
        ScriptedReadClient::fail(client_->commits, u"name one move"_s);
        QCOMPARE(view_->commitHeader(), u"name one move"_s);
        // As with a correction, a failure keeps the untrimmed text, while the request itself
        // carries "call Teo".
        QCOMPARE(view_->commitText(), u" call Teo  "_s);

        view_->submitCommitment();
        QCOMPARE(client_->calls.last(), u"commit w call Teo"_s);
        // The old status stays until the answer comes.
        QCOMPARE(view_->commitHeader(), u"name one move"_s);
        // The answered card has a commitment and no prompt, so its bar disappears; it also moves
        // from position 1 to 0 and stays active.
        ScriptedReadClient::succeed(
            client_->commits,
            Moments{card(u"w"_s, {{u"read_checked"_s, true},
                                  {u"commitment"_s, QJsonObject{{u"text"_s, u"call Teo"_s}}}}),
                    card(u"a"_s)});
        QCOMPARE(activeId(), u"w"_s);
        QCOMPARE(view_->commitStatus(), u"logged. orlune will hold you to it."_s);
        QVERIFY(view_->commitText().isEmpty());
        QCOMPARE(view_->bottomBar(), NativeThreadView::BottomBar::NoBar);
        clock_.advance(std::chrono::milliseconds(2500));
        QVERIFY(view_->commitStatus().isEmpty());
    }

    void compassDraftFailure_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");
        QTest::newRow("not enough signal")
            << u"not_enough_signal"_s << u"not enough yet — write your compass in your own words"_s;
        // The token is compared with its case, so this variant is shown as it came.
        QTest::newRow("only that exact token") << u"Not_enough_signal"_s << u"Not_enough_signal"_s;
        QTest::newRow("any other failure")
            << u"request failed (502)"_s << u"request failed (502)"_s;
    }

    void compassDraftFailure() {
        QFETCH(QString, message);
        QFETCH(QString, status);
        startWith(cards(u"anchor"_s));
        view_->draftCompass();
        QVERIFY(view_->draftingCompass());
        QCOMPARE(view_->draftLabel(), u"reading your life…"_s);
        ScriptedReadClient::fail(client_->proposals, message);
        QVERIFY(!view_->draftingCompass());
        QCOMPARE(view_->draftLabel(), u"let orlune draft one →"_s);
        // A failed draft is reported in the thread status, not beside the reply field, which stays
        // empty.
        QCOMPARE(view_->threadStatus(), status);
        QVERIFY(view_->replyText().isEmpty());
    }

    void compassProposalFillsItsCardsField() {
        startWith(cards(u"anchor,w"_s));
        view_->setReplyText(u"typed already"_s);
        view_->draftCompass();
        view_->next();
        ScriptedReadClient::succeed(client_->proposals, u"be there for Teo"_s);
        QCOMPARE(view_->threadStatus(), u"edit it if you want, then send to set your compass"_s);
        // The proposal arrives while w is active, and must not end up in w's field.
        QVERIFY(view_->replyText().isEmpty());
        view_->previous();
        // The proposal goes to the card it was asked for and replaces what was typed there.
        QCOMPARE(view_->replyText(), u"be there for Teo"_s);
        // This hint stays for 4 s, longer than the 2.5 s of the reply and commitment notes.
        clock_.advance(std::chrono::milliseconds(3999));
        QVERIFY(!view_->threadStatus().isEmpty());
        clock_.advance(std::chrono::milliseconds(1));
        QVERIFY(view_->threadStatus().isEmpty());
    }
};

// The view is tested as a plain QObject on a QCoreApplication, so no window or display is needed.
QTEST_GUILESS_MAIN(NativeThreadViewTest)
#include "tst_nativethreadview.moc"
