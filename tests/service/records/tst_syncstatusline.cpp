/*
 * Tests SyncStatusLine::build, which turns a sync answer into one line of text and a connected
 * flag. When local.imessage.connected is true the line is composed from the turn count and last
 * sync time; otherwise it is the hint, then the status, then a fixed text, taking the first that
 * is a string.
 */
#include "JsonFixture.h"
#include "SyncStatusLine.h"
#include "TestHome.h"

#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

class SyncStatusLineTest : public QObject {
    Q_OBJECT

private slots:
    void init() { home_.emplace(); }
    void cleanup() { home_.reset(); }

    void build_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("connected");
        // The hint "h" is present but unused, since a connected answer builds its own line.
        QTest::newRow("connected")
            << QByteArray(
                   R"({"local":{"imessage":{"connected":true,"turn_count":1204,"last_ago":"2h ago"}},"hint":"h"})")
            << u"iMessage connected \u00B7 1204 turns \u00B7 last sync 2h ago"_s << true;
        // Missing parts do not shorten the line: the count reads 0 and the time is empty, which
        // leaves a trailing space.
        QTest::newRow("connected without counts")
            << QByteArray(R"({"local":{"imessage":{"connected":true}}})")
            << u"iMessage connected \u00B7 0 turns \u00B7 last sync "_s << true;
        QTest::newRow("connected, mistyped counts")
            << QByteArray(
                   R"({"local":{"imessage":{"connected":true,"turn_count":"9","last_ago":5}}})")
            << u"iMessage connected \u00B7 0 turns \u00B7 last sync "_s << true;
        // The flag comes from the JSON member, not from finding the word "connected" in the text.
        QTest::newRow("a hint that says connected")
            << QByteArray(R"({"local":{"imessage":{"connected":false}},"hint":"not connected"})")
            << u"not connected"_s << false;
        QTest::newRow("not connected: hint before status")
            << QByteArray(
                   R"({"local":{"imessage":{"connected":false,"turn_count":3}},"hint":"open the app","status":"idle"})")
            << u"open the app"_s << false;
        // Only a JSON true connects; the string "true" here and the number 1 below do not.
        QTest::newRow("connected as a string")
            << QByteArray(R"({"local":{"imessage":{"connected":"true"}},"status":"idle"})")
            << u"idle"_s << false;
        QTest::newRow("connected as 1")
            << QByteArray(R"({"local":{"imessage":{"connected":1}},"status":"idle"})") << u"idle"_s
            << false;
        QTest::newRow("imessage not an object")
            << QByteArray(R"({"local":{"imessage":[{"connected":true}]},"hint":"h"})") << u"h"_s
            << false;
        QTest::newRow("connected at the top level")
            << QByteArray(R"({"imessage":{"connected":true},"status":"s"})") << u"s"_s << false;
        // An empty hint is still a string, so it hides the status. A hint of another type, as in
        // the next row, is passed over.
        QTest::newRow("empty hint wins")
            << QByteArray(R"({"hint":"","status":"s"})") << u""_s << false;
        QTest::newRow("hint not a string")
            << QByteArray(R"({"hint":1,"status":"s"})") << u"s"_s << false;
        QTest::newRow("nothing useful")
            << QByteArray(R"({"hint":null,"status":{}})") << u"sync status unknown"_s << false;
        QTest::newRow("empty answer") << QByteArray("{}") << u"sync status unknown"_s << false;
    }
    void build() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, line);
        QFETCH(bool, connected);
        const SyncStatus status = SyncStatusLine::build(jsonObject(answer));
        // Line and flag are checked separately, because the same wording could come with either
        // flag.
        QCOMPARE(status.line, line);
        QCOMPARE(status.connected, connected);
    }

private:
    std::optional<TestHome> home_;
};

QTEST_GUILESS_MAIN(SyncStatusLineTest)
#include "tst_syncstatusline.moc"
