/*
 * Drives the state object behind the onboarding card against a scripted client, with no window. A
 * test starts a request with load() or submit(), then decides its outcome through the client's
 * queue of pending requests. Until that answer comes, the object is left in flight, which is how
 * the tests look at the state in between. They then read back whether the card is shown, its
 * question, counter and typed text. The client's call log shows what was asked for, and in which
 * order.
 */
#include "ReadOnboarding.h"
#include "ScriptedReadClient.h"

#include <QJsonObject>
#include <QtTest>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Builds the status through the real parser, so the tests also depend on its JSON keys. Left at
// their defaults, progress and total give a status with no counter.
ThreadOnboardingStatus status(bool complete, const QString& question = {}, qint64 progress = 0,
                              qint64 total = 0) {
    return ThreadOnboardingStatus::parse({{u"complete"_s, complete},
                                          {u"question"_s, question},
                                          {u"progress"_s, progress},
                                          {u"total"_s, total}});
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one the rows of its `_data` namesake, if
// it has one. Helpers stay outside the slots section so that they are not run as tests.
class ReadOnboardingTest : public QObject {
    Q_OBJECT

private:
    // Shared with the object under test: the test answers requests and reads the log through this
    // pointer.
    std::shared_ptr<ScriptedReadClient> client_;
    std::unique_ptr<ReadOnboarding> onboarding_;

    // Loads and shows a first question.
    void showQuestion(const QString& question = u"what matters?"_s) {
        onboarding_->load();
        ScriptedReadClient::succeed(client_->onboardings, status(false, question, 0, 3));
        // A failed check here returns from this helper only; the calling test carries on.
        QVERIFY(onboarding_->shown());
    }

private slots:
    // Runs before every data row too, so the call log starts empty and can be compared whole.
    void init() {
        client_ = std::make_shared<ScriptedReadClient>();
        onboarding_ = std::make_unique<ReadOnboarding>(client_);
    }

    // The counter is progress plus one, held between 1 and total, and the bar is that number over
    // total: 0 of 4 gives "1 / 4" and 0.25.
    void progress_data() {
        QTest::addColumn<qint64>("progress");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<QString>("counter");
        QTest::addColumn<double>("filled");
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        QTest::newRow("first of four") << qint64(0) << qint64(4) << u"1 / 4"_s << 0.25;
        QTest::newRow("last of three") << qint64(2) << qint64(3) << u"3 / 3"_s << 1.0;
        QTest::newRow("past the end stays on the last")
            << qint64(5) << qint64(4) << u"4 / 4"_s << 1.0;
        QTest::newRow("negative progress starts at one")
            << qint64(-7) << qint64(2) << u"1 / 2"_s << 0.5;
        QTest::newRow("one question") << qint64(0) << qint64(1) << u"1 / 1"_s << 1.0;
        // Adding one to this progress would overflow, so the limit has to be applied before the
        // addition. arg() fills both %1 places with the same number.
        QTest::newRow("progress at the 64-bit limit") << max << max << u"%1 / %1"_s.arg(max) << 1.0;
        // Without a positive total there is nothing to divide by, so the counter is empty and the
        // bar stays at zero.
        QTest::newRow("no total: no counter, no bar") << qint64(0) << qint64(0) << QString() << 0.0;
        QTest::newRow("negative total") << qint64(1) << qint64(-1) << QString() << 0.0;
    }

    void progress() {
        QFETCH(qint64, progress);
        QFETCH(qint64, total);
        QFETCH(QString, counter);
        QFETCH(double, filled);
        onboarding_->load();
        ScriptedReadClient::succeed(client_->onboardings, status(false, u"q"_s, progress, total));
        QVERIFY(onboarding_->shown());
        QCOMPARE(onboarding_->hasProgress(), !counter.isEmpty());
        QCOMPARE(onboarding_->counter(), counter);
        QCOMPARE(onboarding_->filled(), filled);
    }

    // Only an incomplete status brings the card up; a failure or a finished onboarding is silent.
    void loading_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("shown");
        QTest::newRow("incomplete") << false << false << true;
        QTest::newRow("complete") << false << true << false;
        QTest::newRow("failed") << true << false << false;
    }

    void loading() {
        QFETCH(bool, fails);
        QFETCH(bool, complete);
        QFETCH(bool, shown);
        onboarding_->load();
        if (fails) {
            ScriptedReadClient::fail(client_->onboardings, u"offline"_s);
        } else {
            // The question is empty even for the incomplete row: being incomplete is enough to
            // show the card.
            ScriptedReadClient::succeed(client_->onboardings, status(complete, QString()));
        }
        QCOMPARE(onboarding_->shown(), shown);
        QCOMPARE(onboarding_->question(), QString());
    }

    // What an answer's outcome does to the card and to what the user typed.
    void answering_data() {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("outcome"); // 0 next question, 1 complete, 2 failure
        // The log entry is the verb, a space and the text untouched, so an empty answer leaves
        // "answer " with its trailing space.
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("answerAfter");
        QTest::newRow("sent exactly as typed, next question, editor cleared")
            << false << u"  two lines\n "_s << 0 << u"answer   two lines\n "_s << true << QString();
        QTest::newRow("an empty answer is sent")
            << false << QString() << 0 << u"answer "_s << true << QString();
        // Skipping still passes on what was typed, and clears the editor like an answer does.
        QTest::newRow("skip") << true << u"half"_s << 0 << u"skip half"_s << true << QString();
        QTest::newRow("the last answer closes the card")
            << false << u"done"_s << 1 << u"answer done"_s << false << QString();
        QTest::newRow("a failure closes the card and keeps the text")
            << false << u"keep me"_s << 2 << u"answer keep me"_s << false << u"keep me"_s;
    }

    void answering() {
        QFETCH(bool, skip);
        QFETCH(QString, typed);
        QFETCH(int, outcome);
        QFETCH(QString, call);
        QFETCH(bool, shown);
        QFETCH(QString, answerAfter);
        showQuestion();
        onboarding_->setAnswer(typed);
        onboarding_->submit(skip);
        // The request is logged before submit() returns, so no event loop has to run first.
        QCOMPARE(client_->calls.last(), call);
        QVERIFY(onboarding_->submitting());
        if (outcome == 2) {
            ScriptedReadClient::fail(client_->answers, u"HTTP 500"_s);
        } else {
            // The completing row carries a question as well, which must not keep the card open.
            ScriptedReadClient::succeed(client_->answers,
                                        status(outcome == 1, u"and next?"_s, 1, 3));
        }
        QVERIFY(!onboarding_->submitting());
        QCOMPARE(onboarding_->shown(), shown);
        QCOMPARE(onboarding_->answer(), answerAfter);
        // Progress 1 of 3 reads "2 / 3", as the counter starts at one.
        if (shown) {
            QCOMPARE(onboarding_->question(), u"and next?"_s);
            QCOMPARE(onboarding_->counter(), u"2 / 3"_s);
        }
        // Nothing but the answer went to the service: the deck is left alone.
        QCOMPARE(client_->calls, (QStringList{u"onboarding"_s, call}));
    }

    // A double click sends one answer, so it is never filed under the next question too.
    void secondPressWhileSendingIsIgnored() {
        showQuestion();
        onboarding_->setAnswer(u"once"_s);
        onboarding_->submit(false);
        // Neither another answer nor a skip gets through while the first is pending.
        onboarding_->submit(false);
        onboarding_->submit(true);
        QCOMPARE(client_->answers.size(), 1);
        ScriptedReadClient::succeed(client_->answers, status(false, u"next"_s, 1, 3));
        // The success ended the sending state, so this press counts; the text was cleared with it,
        // hence "skip " with nothing after it.
        onboarding_->submit(true);
        QCOMPARE(client_->calls, (QStringList{u"onboarding"_s, u"answer once"_s, u"skip "_s}));
    }

    // What the service gets is what was sent: the answer cannot change on its way, so its
    // success clears nothing typed meanwhile.
    void answerIsHeldWhileSending() {
        showQuestion();
        onboarding_->setAnswer(u"sent"_s);
        onboarding_->submit(false);
        // Dropped, not queued: the text still reads "sent" below, and this longer version does not
        // come back after the success.
        onboarding_->setAnswer(u"sent, and more"_s);
        QCOMPARE(onboarding_->answer(), u"sent"_s);
        ScriptedReadClient::succeed(client_->answers, status(false, u"next"_s, 1, 3));
        QCOMPARE(onboarding_->answer(), QString());
        onboarding_->setAnswer(u"typed after"_s);
        QCOMPARE(onboarding_->answer(), u"typed after"_s);
    }

    // A failure found before anything is sent still frees the buttons and closes the card.
    void failureBeforeSending() {
        showQuestion();
        // Set once the question is up, so that it is the submit that fails.
        client_->failNow = u"not signed in"_s;
        onboarding_->setAnswer(u"typed"_s);
        onboarding_->submit(false);
        // No scripted reply follows, so the failure arrives inside submit() itself. A sending flag
        // raised after the request was made would stay up for good.
        QVERIFY(!onboarding_->submitting());
        QVERIFY(!onboarding_->shown());
        QCOMPARE(onboarding_->answer(), u"typed"_s);
    }
};

// Runs without a GUI application, so the object under test must not need one.
QTEST_GUILESS_MAIN(ReadOnboardingTest)
#include "tst_readonboarding.moc"
