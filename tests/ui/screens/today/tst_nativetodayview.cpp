/*
 * Drives the view-model through its public calls while completions are held by the scripted client
 * and time moves by a manual clock, so the order of events is set by the test. The usual path is
 * to bring the screen up, act on it, compare the recorded calls, release a held completion and
 * read what the view now shows. A completion can be released once the view has asked for it, so
 * the helpers start the view first. They also empty the call record, which leaves later
 * comparisons with what the test itself caused.
 */
#include "ManualScreenClock.h"
#include "NativeTodayView.h"
#include "OrluneNotifications.h"
#include "ScriptedTodayClient.h"
#include "TodayFixtures.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Feedback = NativeTodayView::Feedback;
using TodayFixtures::day;
using TodayFixtures::fullDay;
using TodayFixtures::question;

// Lets a payload be stored in a QVariant, which is how the "payload" column of the day texts test
// carries it.
Q_DECLARE_METATYPE(TodayPayload)

// The Today view-model against a scripted service: what each answer puts on the screen and what
// each action sends.
class NativeTodayViewTest : public QObject {
    Q_OBJECT

private:
    // Declared before the view, which is built on a reference to it, so that members destroyed in
    // reverse order take the view down first.
    std::unique_ptr<ManualScreenClock> clock_;
    std::shared_ptr<ScriptedTodayClient> client_;
    std::unique_ptr<NativeTodayView> view_;

    // A started screen whose first fetch answered with `payload` and whose quick setup is done.
    void showDay(const TodayPayload& payload) {
        // Starting asks for the setup status and the day, which leaves one completion in each list
        // for the next two lines to take. A second use on the same view works the same way,
        // because starting again asks again.
        view_->start();
        ScriptedTodayClient::succeed(client_->onboardings, TodayFixtures::complete());
        ScriptedTodayClient::succeed(client_->fetches, payload);
        client_->calls.clear();
    }

    // A started screen showing the quick-setup question `text`.
    void showQuestion(const QString& text) {
        // The day is answered too, so no fetch is left pending and a later entry in `fetches`
        // means the view asked for a reload.
        view_->start();
        ScriptedTodayClient::succeed(client_->onboardings, question(text));
        ScriptedTodayClient::succeed(client_->fetches, fullDay());
        client_->calls.clear();
    }

private slots:
    // Qt Test runs this before each data row as well as each plain test, so rows share no screen,
    // client or clock.
    void init() {
        clock_ = std::make_unique<ManualScreenClock>();
        client_ = std::make_shared<ScriptedTodayClient>();
        view_ = std::make_unique<NativeTodayView>(client_, *clock_);
    }

    void cleanup() {
        // The view goes first, while the clock it refers to still exists.
        view_.reset();
        client_.reset();
        clock_.reset();
    }

    void appearingAsksForSetupAndDayTogether() {
        QCOMPARE(view_->content(), NativeTodayView::Content::Loading);
        view_->start();
        QCOMPARE(client_->calls, (QStringList{u"onboarding"_s, u"today"_s}));
        QCOMPARE(view_->content(), NativeTodayView::Content::Loading);
        // The day is answered before the setup status, whose completion is still held, to show
        // that neither waits for the other.
        ScriptedTodayClient::succeed(client_->fetches, fullDay());
        QCOMPARE(view_->content(), NativeTodayView::Content::Day);
        // The day stays up while the setup status is still on its way.
        QVERIFY(!view_->showOverlay());
    }

    // An empty message from the service is replaced by a fixed text, so the error screen is not
    // left blank.
    void failedFetchShowsItsMessage_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("service message") << u"today is resting"_s << u"today is resting"_s;
        QTest::newRow("empty message") << QString() << u"could not load today."_s;
    }

    void failedFetchShowsItsMessage() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        showDay(fullDay());

        // A reload that fails takes the day away rather than leave a stale one up.
        OrluneNotifications::postRefreshThread();
        // A refresh asks for the day alone, not the setup status, and the old day stays visible
        // until the answer comes.
        QCOMPARE(client_->calls, QStringList{u"today"_s});
        QCOMPARE(view_->content(), NativeTodayView::Content::Day);
        ScriptedTodayClient::fail(client_->fetches, message);
        QCOMPARE(view_->content(), NativeTodayView::Content::Error);
        QCOMPARE(view_->errorText(), shown);
        QVERIFY(!view_->payload());

        // The next attempt starts without the old message.
        OrluneNotifications::postRefreshThread();
        // `errorMessage` is the stored message, while `errorText` adds the fallback. With the
        // payload already dropped by the failure, the retry shows Loading and not Day.
        QCOMPARE(view_->errorMessage(), QString());
        QCOMPARE(view_->content(), NativeTodayView::Content::Loading);
    }

    // Both completions run inside `start()`. A view that marked itself loading after making the
    // call would overwrite the finished state and stay loading, so this pins the order.
    void notSignedInAnswersBeforeTheCallReturns() {
        client_->failNow = u"not signed in"_s;
        view_->start();
        QVERIFY(!view_->loading());
        QCOMPARE(view_->errorText(), u"not signed in"_s);
        QVERIFY(!view_->showOverlay());
    }

    // An empty `done` means the done block is hidden; the other empty texts are compared as they
    // are.
    void dayTextsReachTheScreen_data() {
        QTest::addColumn<TodayPayload>("payload");
        QTest::addColumn<QString>("headline");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("declared");
        QTest::addColumn<QString>("stats");
        QTest::addColumn<QString>("done");

        // With nothing read there is no stats line, and the done text differs from that of a day
        // where items were read but none surfaced.
        QTest::newRow("empty day") << day(0, 0) << u"nothing needs you right now."_s << QString()
                                   << QString() << QString() << u"nothing needs you today."_s;
        QTest::newRow("all read, none surfaced")
            << day(5, 0) << u"nothing needs you right now."_s << QString() << QString()
            << u"5 read, 0 surfaced."_s << u"done for today."_s;
        // The done block follows the count alone, whatever else the payload holds.
        QTest::newRow("surfaced 0 beside a frog")
            << day(3, 0, false,
                   {{u"frog"_s, TodayFixtures::item(u"f"_s, u"call mum"_s)},
                    {u"declared"_s, u"the planting plan"_s}})
            << u"one thing needs you."_s << QString() << u"making room for: the planting plan"_s
            << u"3 read, 0 surfaced."_s << u"done for today."_s;
        // 12 read less 2 surfaced gives the 10 that can wait. An empty "declared" gives no line at
        // all, not a bare "making room for:".
        QTest::newRow("some surfaced")
            << day(12, 2, false, {{u"declared"_s, QString()}}) << u"a few things need you."_s
            << u"10 more can wait."_s << QString() << u"12 read, 2 surfaced."_s << QString();
    }

    void dayTextsReachTheScreen() {
        QFETCH(TodayPayload, payload);
        showDay(payload);
        QTEST(view_->headline(), "headline");
        QTEST(view_->summary(), "summary");
        QTEST(view_->declaredLine(), "declared");
        QTEST(view_->statsLine(), "stats");
        QFETCH(QString, done);
        QCOMPARE(view_->showDone(), !done.isEmpty());
        // The text is compared only while the block is shown, since the hidden case has no
        // expected wording.
        if (view_->showDone()) {
            QCOMPARE(view_->doneText(), done);
        }
    }

    void itemsReachTheScreenInOrder() {
        showDay(fullDay());
        QVERIFY(view_->hasFrog());
        QCOMPARE(view_->frog().value(u"label"_s).toString(), u"send the schedule"_s);
        // The fixture's `why` comes out under `receiptExcerpt`, just as `source_label` comes out
        // as `sourceLabel` below.
        QCOMPARE(view_->frog().value(u"receiptExcerpt"_s).toString(), u"promised for friday"_s);
        const QVariantList supports = view_->supports();
        QCOMPARE(supports.size(), 2);
        QCOMPARE(supports[0].toMap().value(u"id"_s).toString(), u"a"_s);
        QCOMPARE(supports[1].toMap().value(u"sourceLabel"_s).toString(), u"iMessage"_s);
    }

    // The rows sit on both sides of each edge: 07:00 already counts as this morning, and 09:00
    // already counts as tomorrow.
    void morningLineFollowsTheLocalHour_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("line");
        QTest::newRow("06:59") << QTime(6, 59) << u"next text: today, 7–9am"_s;
        QTest::newRow("07:00") << QTime(7, 0) << u"next text: this morning"_s;
        QTest::newRow("08:59") << QTime(8, 59) << u"next text: this morning"_s;
        QTest::newRow("09:00") << QTime(9, 0) << u"next text: tomorrow, 7–9am"_s;
    }

    void morningLineFollowsTheLocalHour() {
        QFETCH(QTime, time);
        // The time is built as local time and then converted to UTC, so the view reads the same
        // local hour in whichever time zone the test runs.
        clock_ = std::make_unique<ManualScreenClock>(
            QDateTime(QDate(2026, 3, 2), time, Qt::LocalTime).toUTC());
        view_ = std::make_unique<NativeTodayView>(client_, *clock_);
        showDay(day(4, 1, true));
        QTEST(view_->morningLine(), "line");

        // With the preference off, the line is the same at all four hours.
        showDay(day(4, 1, false));
        QCOMPARE(view_->morningLine(), u"off until you toggle it on"_s);
    }

    // The clock starts at 08:59:30, so one minute takes it to 09:00:30, past the edge where the
    // line changes from this morning to tomorrow.
    void morningLineIsReadAgainOnActivationAndChanges() {
        clock_ = std::make_unique<ManualScreenClock>(
            QDateTime(QDate(2026, 3, 2), QTime(8, 59, 30), Qt::LocalTime).toUTC());
        view_ = std::make_unique<NativeTodayView>(client_, *clock_);
        showDay(fullDay(true));
        // The spy is attached after the day is up, so redraws from loading are not counted.
        QSignalSpy redraws(view_.get(), &NativeTodayView::clockTextChanged);
        clock_->advance(1min);
        view_->windowActivated();
        // One signal after both steps: it comes from the activation, as passing time alone does
        // not announce a new text.
        QCOMPARE(redraws.size(), 1);
        QCOMPARE(view_->morningLine(), u"next text: tomorrow, 7–9am"_s);
        view_->toggleItem(0);
        view_->flashStatus(u"hello"_s);
        // Opening an item and flashing a status add one signal each, taking the count from 1 to 3.
        QCOMPARE(redraws.size(), 3);
    }

    // `shown` is the switch after the answer: the accepted change stays off, the refused one goes
    // back to on.
    void morningChangeIsSentOnceAndRevertsOnFailure_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("status");
        QTest::newRow("accepted") << true << false << u"morning text off"_s;
        QTest::newRow("refused") << false << true << u"texts are resting"_s;
    }

    void morningChangeIsSentOnceAndRevertsOnFailure() {
        QFETCH(bool, succeeds);
        showDay(fullDay(true));
        // Values the screen sets itself are never sent.
        QVERIFY(view_->morningEnabled());
        QVERIFY(client_->calls.isEmpty());

        // The switch moves at once, before the service has answered, and `savingMorning` marks the
        // time in between.
        view_->setMorningByUser(false);
        QVERIFY(!view_->morningEnabled());
        QVERIFY(view_->savingMorning());
        // A second flip while the first is on its way would leave nothing sound to go back to.
        view_->setMorningByUser(true);
        QCOMPARE(client_->calls, QStringList{u"morning false"_s});

        if (succeeds) {
            ScriptedTodayClient::succeed(client_->mornings, fullDay(false));
        } else {
            ScriptedTodayClient::fail(client_->mornings, u"texts are resting"_s);
        }
        QTEST(view_->morningEnabled(), "shown");
        QTEST(view_->statusMessage(), "status");
        QVERIFY(!view_->savingMorning());
        // Putting the switch back after a refusal must not count as a user's change, or it would
        // send "morning true" here.
        QCOMPARE(client_->calls, QStringList{u"morning false"_s});
    }

    // Index -1 stands for the frog and indexes from 0 for the supports. The full day has supports
    // 0 and 1, so 2 is the first one out of range.
    void expansionMovesAndCloses() {
        showDay(fullDay());
        view_->toggleItem(-1);
        QCOMPARE(view_->expandedItemId(), u"frog"_s);
        view_->toggleItem(1);
        QCOMPARE(view_->expandedItemId(), u"b"_s);
        view_->toggleItem(1);
        QVERIFY(!view_->isExpanded());
        // A row the day no longer has opens nothing.
        view_->toggleItem(2);
        QVERIFY(!view_->isExpanded());
    }

    // Index 0 is the support "a" in the full day, hence the id in each expected call.
    void feedbackReplacesTheDay_data() {
        QTest::addColumn<Feedback>("feedback");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("status");
        QTest::newRow("done") << Feedback::Done << u"feedback a done"_s << u"marked done"_s;
        QTest::newRow("wrong") << Feedback::Wrong << u"feedback a wrong"_s
                               << u"got it — less like this tomorrow"_s;
        QTest::newRow("not important") << Feedback::NotImportant << u"feedback a not_important"_s
                                       << u"will surface less like this"_s;
    }

    void feedbackReplacesTheDay() {
        QFETCH(Feedback, feedback);
        showDay(fullDay(true));
        view_->toggleItem(0);
        view_->submitItem(0, feedback);
        // Buttons stay live: a second press sends its own request.
        view_->submitItem(0, feedback);
        QFETCH(QString, sent);
        QCOMPARE(client_->calls, (QStringList{sent, sent}));

        // This releases the first of the two held answers. Its payload has no frog and the morning
        // text off, so the checks below can tell it from the day it replaces.
        ScriptedTodayClient::succeed(client_->feedbacks, day(14, 0, false));
        QVERIFY(!view_->isExpanded());
        QVERIFY(!view_->hasFrog());
        QVERIFY(!view_->morningEnabled());
        QTEST(view_->statusMessage(), "status");
        // Still two calls: the answer carries the new day, so no separate fetch follows.
        QCOMPARE(client_->calls.size(), 2);
    }

    // A refused action leaves the payload and the open item as they were, so the user can press
    // again from the same place.
    void failedFeedbackOnlyFlashes() {
        showDay(fullDay());
        view_->toggleItem(-1);
        view_->submitItem(-1, Feedback::Done);
        QCOMPARE(client_->calls, QStringList{u"feedback frog done"_s});
        ScriptedTodayClient::fail(client_->feedbacks, u"that item is no longer on today"_s);
        QCOMPARE(view_->statusMessage(), u"that item is no longer on today"_s);
        QCOMPARE(view_->expandedItemId(), u"frog"_s);
        QCOMPARE(*view_->payload(), fullDay());
    }

    // The second flash starts at 1000 ms. At 1600 ms the first one's time must not take it down,
    // and by 2600 ms its own time has. The steps therefore need a flash to last more than 600 ms
    // and at most 1600 ms.
    void flashesClearOnlyTheirOwnMessage() {
        view_->flashStatus(u"first"_s);
        clock_->advance(1000ms);
        view_->flashStatus(u"second"_s);
        clock_->advance(600ms);
        QCOMPARE(view_->statusMessage(), u"second"_s);
        clock_->advance(1000ms);
        QCOMPARE(view_->statusMessage(), QString());

        // The same message twice: the first flash's time ends it.
        view_->flashStatus(u"again"_s);
        // The repeat is gone 600 ms after it was flashed, too soon for its own time, so an
        // expiring flash goes by the text and not by which call set it.
        clock_->advance(1000ms);
        view_->flashStatus(u"again"_s);
        clock_->advance(600ms);
        QCOMPARE(view_->statusMessage(), QString());
    }

    // `complete` has no effect in the failed row, where no status is delivered.
    void setupStatusDecidesTheOverlay_data() {
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("overlay");
        QTest::newRow("questions left") << true << false << true;
        QTest::newRow("complete") << true << true << false;
        QTest::newRow("failed fetch") << false << false << false;
    }

    // The day's fetch is left unanswered, so the overlay is decided by the setup status alone.
    void setupStatusDecidesTheOverlay() {
        QFETCH(bool, succeeds);
        QFETCH(bool, complete);
        view_->start();
        if (!succeeds) {
            ScriptedTodayClient::fail(client_->onboardings, u"resting"_s);
        } else {
            ScriptedTodayClient::succeed(client_->onboardings,
                                         complete ? TodayFixtures::complete() : question(u"q1"_s));
        }
        QTEST(view_->showOverlay(), "overlay");
        // A failure here says nothing.
        QCOMPARE(view_->statusMessage(), QString());
    }

    // Continue needs text that is more than whitespace, and sends it trimmed. Skip works with or
    // without text and drops what was typed; had the view passed it along, the client would have
    // recorded "skip half an answer".
    void setupSendsOnlyWhatTheButtonsMean_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("blank continue") << u"  \n\t \n"_s << false << QStringList();
        QTest::newRow("trimmed continue")
            << u"\n  the studio  \n"_s << false << QStringList{u"answer the studio"_s};
        QTest::newRow("skip with text") << u"half an answer"_s << true << QStringList{u"skip"_s};
        QTest::newRow("skip blank") << QString() << true << QStringList{u"skip"_s};
    }

    void setupSendsOnlyWhatTheButtonsMean() {
        QFETCH(QString, typed);
        QFETCH(bool, skip);
        showQuestion(u"q1"_s);
        view_->setOnboardingAnswer(typed);
        view_->submitOnboarding(skip);
        // A second press while the first is on its way files nothing more.
        view_->submitOnboarding(skip);
        // In the blank row neither press sends anything; in the others the first press is still
        // unanswered, so the second is ignored.
        QTEST(client_->calls, "sent");
    }

    void answeredQuestionMovesOnWithABlankEditor() {
        showQuestion(u"q1"_s);
        view_->setOnboardingAnswer(u"the studio"_s);
        view_->submitOnboarding(false);
        QVERIFY(view_->submittingOnboarding());
        ScriptedTodayClient::succeed(client_->answers, question(u"q2"_s, 1));
        QVERIFY(view_->showOverlay());
        QCOMPARE(view_->question(), u"q2"_s);
        // The editor is emptied along with the change of question, otherwise the old answer could
        // be sent under "q2".
        QCOMPARE(view_->onboardingAnswer(), QString());
        // So "continue" straight away sends nothing under the new question.
        view_->submitOnboarding(false);
        QCOMPARE(client_->calls, QStringList{u"answer the studio"_s});
        // The setup is not finished, so no reload of the day is asked for.
        QVERIFY(client_->fetches.isEmpty());
    }

    void lastAnswerClosesTheOverlayAndReloads() {
        showQuestion(u"q3"_s);
        view_->submitOnboarding(true);
        ScriptedTodayClient::succeed(client_->answers, TodayFixtures::complete());
        QVERIFY(!view_->showOverlay());
        // The reload comes after the setup is reported complete, so "today" follows "skip" in the
        // record.
        QCOMPARE(client_->calls, (QStringList{u"skip"_s, u"today"_s}));
        QVERIFY(view_->loading());
    }

    void failedAnswerKeepsQuestionAndText() {
        showQuestion(u"q1"_s);
        view_->setOnboardingAnswer(u"the studio"_s);
        view_->submitOnboarding(false);
        ScriptedTodayClient::fail(client_->answers, u"onboarding failed"_s);
        QVERIFY(view_->showOverlay());
        QCOMPARE(view_->question(), u"q1"_s);
        QCOMPARE(view_->onboardingAnswer(), u"the studio"_s);
        QCOMPARE(view_->statusMessage(), u"onboarding failed"_s);
        // And the user can try again.
        view_->submitOnboarding(false);
        // The failure must end the submitting state, or this second press would be ignored like
        // one made while an answer is on its way. The kept text is what makes the retry more than
        // a blank continue.
        QCOMPARE(client_->calls.size(), 2);
    }

    // The client outlives the view here and still holds the feedback completion, so releasing it
    // runs a callback whose screen no longer exists.
    void answersAfterTheScreenWentAreDropped() {
        showDay(fullDay());
        view_->submitItem(-1, Feedback::Done);
        view_->flashStatus(u"bye"_s);
        view_.reset();
        ScriptedTodayClient::succeed(client_->feedbacks, fullDay());
        // The clock is not advanced, so the flash's timer is gone because the view went, not
        // because it ran out.
        QCOMPARE(clock_->pending(), 0);
        // Nor does a refresh reach a screen that is gone.
        OrluneNotifications::postRefreshThread();
        // The first fetch was answered in `showDay`, so an entry here could come only from the
        // refresh.
        QVERIFY(client_->fetches.isEmpty());
    }
};

// The view-model needs no window, so a core application is enough. The moc output is included
// below because the `Q_OBJECT` class is defined in this source file.
QTEST_GUILESS_MAIN(NativeTodayViewTest)
#include "tst_nativetodayview.moc"
