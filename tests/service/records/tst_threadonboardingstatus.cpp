/*
 * Checks how a JSON answer becomes a ThreadOnboardingStatus. Each row of parse_data() holds JSON
 * text and the four values expected from it; parse() feeds the text through jsonObject() and
 * compares the accessors. Qt Test runs init() and cleanup() around every row, so each gets a fresh
 * TestHome.
 */
#include "JsonFixture.h"
#include "TestHome.h"
#include "ThreadOnboardingStatus.h"

#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

class ThreadOnboardingStatusTest : public QObject {
    Q_OBJECT

private slots:
    void init() { home_.emplace(); }
    void cleanup() { home_.reset(); }

    void parse_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<QString>("question");
        QTest::addColumn<qint64>("progress");
        QTest::addColumn<qint64>("total");
        QTest::newRow("asking")
            << QByteArray(R"({"complete":false,"question":"what matters?","progress":1,"total":3})")
            << false << u"what matters?"_s << qint64(1) << qint64(3);
        QTest::newRow("empty answer is complete")
            << QByteArray("{}") << true << QString() << qint64(0) << qint64(0);
        // Only a JSON boolean counts for "complete". The string "false" is not converted, so the
        // missing-value default of true applies.
        QTest::newRow("complete as a string")
            << QByteArray(R"({"complete":"false","question":"q"})") << true << u"q"_s << qint64(0)
            << qint64(0);
        QTest::newRow("complete as a number")
            << QByteArray(R"({"complete":0})") << true << QString() << qint64(0) << qint64(0);
        // A count must be a whole number: 2.0 gives 2, while 3.5 gives 0 instead of being cut to
        // 3.
        QTest::newRow("whole and fractional counts")
            << QByteArray(R"({"complete":false,"progress":2.0,"total":3.5})") << false << QString()
            << qint64(2) << qint64(0);
        QTest::newRow("mistyped question and counts")
            << QByteArray(R"({"question":["q"],"progress":"1","total":null})") << true << QString()
            << qint64(0) << qint64(0);
        // Other members of the answer, such as "ok", do not change the status.
        QTest::newRow("with ok") << QByteArray(R"({"ok":true,"complete":true,"total":4})") << true
                                 << QString() << qint64(0) << qint64(4);
    }
    void parse() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, complete);
        QFETCH(QString, question);
        QFETCH(qint64, progress);
        QFETCH(qint64, total);
        const ThreadOnboardingStatus status = ThreadOnboardingStatus::parse(jsonObject(answer));
        QCOMPARE(status.complete(), complete);
        QCOMPARE(status.question(), question);
        QCOMPARE(status.progress(), progress);
        QCOMPARE(status.total(), total);
    }

    void defaultIsTheEmptyAnswer() {
        // Ties the default constructor to the parser, so a default status is complete, as in the
        // "empty answer" row.
        QCOMPARE(ThreadOnboardingStatus(), ThreadOnboardingStatus::parse(QJsonObject()));
    }

private:
    std::optional<TestHome> home_;
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(ThreadOnboardingStatusTest)
#include "tst_threadonboardingstatus.moc"
