/*
 * Checks reading update details from a file, parsing the same JSON shape from a string, and a
 * progress panel that polls a file. The two JSON tests are table-driven: each `_data` function
 * fills rows that its namesake fetches one at a time. The panel tests write the progress file and
 * then let the event loop run until the panel has caught up. The fallback rows depend on the
 * application version that `init` sets before the test body runs.
 */
#include "TestHome.h"
#include "UpdateInfo.h"
#include "UpdateProgressPanel.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QTextDocument>
#include <QtTest>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString availableFile = u".orlune/update-available.json"_s;
const QString progressFile = u".orlune/update-progress.json"_s;

// Hidden top-level widgets are listed too, so a result of 0 means the panel's window is gone, not
// merely out of sight.
int panelWindows() {
    int count = 0;
    for (const QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->findChild<QProgressBar*>()) {
            ++count;
        }
    }
    return count;
}

} // namespace

class UpdatesTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QCoreApplication::setApplicationVersion(u"0.9.0"_s); }

    void readUpdateInfo_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<UpdateInfo>("expected");
        // Expected whenever the file is unusable: the application's own version on both sides and
        // no update.
        const UpdateInfo own{false, u"0.9.0"_s, u"0.9.0"_s};
        QTest::newRow("available")
            << QByteArray(R"({"current":"1.4.2","latest":"1.5.0","update_available":true})")
            << UpdateInfo{true, u"1.4.2"_s, u"1.5.0"_s};
        // The flag is not worked out from the versions: 1.5.0 is newer than 1.4.2, yet without the
        // flag the result is false.
        QTest::newRow("flag missing") << QByteArray(R"({"current":"1.4.2","latest":"1.5.0"})")
                                      << UpdateInfo{false, u"1.4.2"_s, u"1.5.0"_s};
        QTest::newRow("flag not a boolean")
            << QByteArray(R"({"current":"1.4.2","latest":"1.5.0","update_available":"yes"})")
            << UpdateInfo{false, u"1.4.2"_s, u"1.5.0"_s};
        // One missing version discards the whole object, including the valid 1.4.2 and the true
        // flag.
        QTest::newRow("latest missing")
            << QByteArray(R"({"current":"1.4.2","update_available":true})") << own;
        QTest::newRow("current a number") << QByteArray(R"({"current":1,"latest":"1.5.0"})") << own;
        QTest::newRow("array") << QByteArray(R"([{"current":"1","latest":"2"}])") << own;
        // A default QByteArray is null, which makes the test skip the write, so the file never
        // exists.
        QTest::newRow("missing file") << QByteArray() << own;
    }

    void readUpdateInfo() {
        QFETCH(QByteArray, content);
        QFETCH(UpdateInfo, expected);
        TestHome home;
        if (!content.isNull()) {
            home.write(availableFile, content);
        }
        QCOMPARE(Updates::readUpdateInfo(), expected);
    }

    void parseUpdateJson_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<UpdateInfo>("expected");
        QTest::newRow("surrounded by line breaks")
            << u"\n{\"current\":\"1.4.2\",\"latest\":\"1.5.0\",\"update_available\":true}\n"_s
            << true << UpdateInfo{true, u"1.4.2"_s, u"1.5.0"_s};
        QTest::newRow("no flag") << u"{\"current\":\"1.4.2\",\"latest\":\"1.4.2\"}"_s << true
                                 << UpdateInfo{false, u"1.4.2"_s, u"1.4.2"_s};
        // Line breaks around the object are JSON whitespace, but other leading text fails: the
        // parser does not search for the object.
        QTest::newRow("chatter before the object")
            << u"checking npm…\n{\"current\":\"1\",\"latest\":\"2\"}"_s << false << UpdateInfo{};
        QTest::newRow("empty") << QString() << false << UpdateInfo{};
        QTest::newRow("wrong types")
            << u"{\"current\":1.4,\"latest\":\"1.5\"}"_s << false << UpdateInfo{};
    }

    void parseUpdateJson() {
        QFETCH(QString, output);
        QFETCH(bool, parsed);
        QFETCH(UpdateInfo, expected);
        const std::optional<UpdateInfo> info = Updates::parseUpdateJson(output);
        QCOMPARE(info.has_value(), parsed);
        // A failed parse gives no value instead of the application's version, so `expected` goes
        // unused in those rows.
        if (info) {
            QCOMPARE(*info, expected);
        }
    }

    void panelFollowsTheProgressFile() {
        TestHome home;
        UpdateProgressPanel panel;
        panel.show();
        QVERIFY(!panel.isShown()); // queued onto the event loop
        QTRY_VERIFY(panel.isShown());
        QWidget* window = panel.window();
        QCOMPARE(window->size(), QSize(360, 110));
        QCOMPARE(window->windowTitle(), u"Installing Orlune"_s);
        QCOMPARE(panel.statusText(), u"Starting…"_s);

        home.write(progressFile, R"({"percent":42})");
        // Without a message the status becomes "Working…". The plain comparison after the wait
        // relies on both values coming from the same poll.
        QTRY_COMPARE(panel.percent(), 42.0);
        QCOMPARE(panel.statusText(), u"Working…"_s);

        home.write(progressFile, R"({"percent":57.5,"message":"Linking"})");
        QTRY_COMPARE(panel.statusText(), u"Linking"_s);
        QCOMPARE(panel.percent(), 57.5);
        QCOMPARE(window->findChild<QProgressBar*>()->text(), u"57.5 %"_s);

        // A half-written file changes nothing.
        home.write(progressFile, "{\"percent\":90,\"mess");
        // The expected value is already in place, so a retrying check would pass at once. Waiting
        // three intervals gives the panel time to read the broken file.
        QTest::qWait(3 * UpdateProgressPanel::pollIntervalMs);
        QCOMPARE(panel.percent(), 57.5);

        // 12 + 200 + 8 = 220 characters, too wide for the 360 pixel window. `statusText()` must
        // keep them all, while the label drops the middle and keeps both ends.
        const QString longMessage = u"Downloading "_s + QString(200, u'x') + u" tarball"_s;
        home.write(progressFile, "{\"percent\":60,\"message\":\"" + longMessage.toUtf8() + "\"}");
        QTRY_COMPARE(panel.statusText(), longMessage);
        const QString shown = window->findChild<QLabel*>()->text();
        QVERIFY(shown.startsWith(u"Downloading"_s) && shown.endsWith(u"tarball"_s));
        QVERIFY(shown.contains(u'…'));
    }

    // The status is the companion's text: markup in it shows as written, in the label and in
    // its tooltip.
    void panelShowsTheMessageAsWritten() {
        TestHome home;
        UpdateProgressPanel panel;
        panel.show();
        QTRY_VERIFY(panel.isShown());
        const QString message = u"<b>Link</b> &lt;<img src=x>"_s;
        home.write(
            progressFile,
            QJsonDocument(QJsonObject{{u"percent"_s, 10}, {u"message"_s, message}}).toJson());
        QTRY_COMPARE(panel.statusText(), message);
        const QLabel* label = panel.window()->findChild<QLabel*>();
        QCOMPARE(label->text(), message);
        // `text()` returns the source string even when the label renders it as rich text, so the
        // format has to be checked as well.
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // Tooltips have no format setting and Qt guesses from the content. Parsing the tooltip as
        // HTML must therefore give back the original, with `&lt;` still spelled out.
        QTextDocument tip;
        tip.setHtml(label->toolTip());
        QCOMPARE(tip.toPlainText(), message);
    }

    // Show twice and hide from another thread: one panel at a time, all work in call order.
    void oneFloatingPanelAtATime() {
        TestHome home;
        UpdateProgressPanel panel;
        panel.show();
        panel.show(u"Installing again"_s);
        QTRY_VERIFY(panel.isShown());
        // The first show alone may satisfy the wait above, so this lets the second queued one run
        // before windows are counted.
        QCoreApplication::processEvents();
        QCOMPARE(panelWindows(), 1);
        QCOMPARE(panel.window()->windowTitle(), u"Installing again"_s);

        // The main thread is blocked in `join()`, so `hide()` must return without waiting for it,
        // or the test would deadlock.
        std::thread([&panel] { panel.hide(); }).join();
        QTRY_VERIFY(!panel.isShown());
        QCOMPARE(panelWindows(), 0);
        // Hiding a panel that is already hidden must leave it hidden.
        panel.hide();
        QCoreApplication::processEvents();
        QVERIFY(!panel.isShown());
    }
};

// Widgets need the QApplication this macro creates. The moc include follows because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(UpdatesTest)
#include "tst_updates.moc"
