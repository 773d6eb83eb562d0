/*
 * Checks what AppState reports from the status files and agent files under the home directory:
 * paths, tick results, overall health, source statuses, latest run dates and relative times. Each
 * test that touches files builds its own TestHome first, writes the files it needs and then calls
 * the static readers, so no state passes between tests through those files. Bad content, wrong
 * shapes, oversized files and special files must all read as absent, not as errors. StatusDate,
 * FdaChecker and SyncConfig are exercised where they share these rules.
 */
#include "AppState.h"
#include "FdaChecker.h"
#include "StatusDate.h"
#include "SyncConfig.h"
#include "TestHome.h"

#include <QtTest>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Reads a fixture date with optional milliseconds. The text has to end in Z or an offset,
// otherwise Qt would take it as local time and the result would depend on the machine.
QDateTime utc(const char* text) {
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODateWithMs);
}

// These paths are relative to the home directory; the tests join them with TestHome::filePath() or
// pass them to write() and touch().
const QString daemonStatus = u".orlune/daemon-status.json"_s;
const QString syncResults = u".orlune/sync-results.json"_s;
const QString imessageState = u".orlune/imessage-state.json"_s;
#ifdef Q_OS_MACOS
// Background sync and start at login are launchd agents on macOS; elsewhere they are a systemd
// user timer and a desktop autostart entry.
const QString syncAgent = u"Library/LaunchAgents/com.tarnwicklab.orlune-mcp.sync.plist"_s;
const QString menuAgent = u"Library/LaunchAgents/com.tarnwicklab.orlune-mcp.menu.plist"_s;
#else
const QString syncAgent = u".config/systemd/user/orlune-sync.timer"_s;
const QString menuAgent = u".config/autostart/orlune.desktop"_s;
#endif

} // namespace

class AppStateTest : public QObject {
    Q_OBJECT

private slots:
    void pathsLiveUnderHome() {
        TestHome home;
        QCOMPARE(AppState::daemonStatusPath(), home.filePath(daemonStatus));
        QCOMPARE(AppState::syncResultsPath(), home.filePath(syncResults));
        QCOMPARE(AppState::imessageStatePath(), home.filePath(imessageState));
        QCOMPARE(AppState::syncConfigPath(), home.filePath(u".orlune/sync-config.json"_s));
        QCOMPARE(AppState::daemonPlistPath(), home.filePath(syncAgent));
        QCOMPARE(AppState::menuPlistPath(), home.filePath(menuAgent));
    }

#ifndef Q_OS_MACOS
    // The companion writes under XDG_CONFIG_HOME only when it is absolute; the app must look in
    // the same place or an installed agent would be offered again.
    void agentsFollowTheConfigFolder_data() {
        QTest::addColumn<QString>("configHome");
        QTest::addColumn<QString>("base");
        // The home path is not known while the table is built, so "<home>" marks the place where
        // the test body puts it.
        QTest::newRow("absolute") << u"<home>/elsewhere"_s << u"elsewhere"_s;
        // A relative value is ignored, not resolved against the home or the working directory, so
        // the default .config is expected.
        QTest::newRow("relative") << u"elsewhere"_s << u".config"_s;
        QTest::newRow("empty") << QString() << u".config"_s;
    }

    void agentsFollowTheConfigFolder() {
        QFETCH(QString, configHome);
        QFETCH(QString, base);
        TestHome home;
        // Set only after TestHome exists, because the absolute row needs its path. The paths below
        // are asked for afterwards and must follow the new value.
        qputenv("XDG_CONFIG_HOME", configHome.replace(u"<home>"_s, home.path()).toUtf8());
        QCOMPARE(AppState::daemonPlistPath(),
                 home.filePath(base + u"/systemd/user/orlune-sync.timer"_s));
        QCOMPARE(AppState::menuPlistPath(), home.filePath(base + u"/autostart/orlune.desktop"_s));
    }
#endif

    void statusDates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        // An invalid QDateTime in the expected column means that the text must be rejected.
        const QDateTime none;
        QTest::newRow("utc") << u"2025-03-01T08:15:30Z"_s << utc("2025-03-01T08:15:30Z");
        // The offset is subtracted to reach UTC: 08:15:30.250 at +01:00 is 07:15:30.250Z. In the
        // next row -05:30 moves the time forward to 13:45:30Z.
        QTest::newRow("fraction and offset")
            << u"2025-03-01T08:15:30.250+01:00"_s << utc("2025-03-01T07:15:30.250Z");
        QTest::newRow("negative offset")
            << u"2025-03-01T08:15:30-05:30"_s << utc("2025-03-01T13:45:30Z");
        // More than three fraction digits are accepted, but only milliseconds are kept.
        QTest::newRow("long fraction")
            << u"2025-03-01T08:15:30.123456Z"_s << utc("2025-03-01T08:15:30.123Z");
        // Without a zone the text does not name one instant, so it is refused, not taken as local
        // time.
        QTest::newRow("space, no zone") << u"2025-03-01 08:15:30"_s << none;
        QTest::newRow("no zone") << u"2025-03-01T08:15:30"_s << none;
        QTest::newRow("date only") << u"2025-03-01"_s << none;
        QTest::newRow("empty") << QString() << none;
        QTest::newRow("impossible day") << u"2025-02-30T08:15:30Z"_s << none;
        // Refused, not carried over to midnight of the next day.
        QTest::newRow("hour 24") << u"2025-03-01T24:00:00Z"_s << none;
        // The whole text has to match; a valid date followed by anything else, even a newline, is
        // refused.
        QTest::newRow("trailing newline") << u"2025-03-01T08:15:30Z\n"_s << none;
        QTest::newRow("non-ascii digits") << u"٢٠٢٥-03-01T08:15:30Z"_s << none;
    }

    void statusDates() {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> parsed = StatusDate::parse(QStringView(text));
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed) {
            // Compares instants in milliseconds, so it does not matter whether the parsed value
            // keeps an offset or is in UTC.
            QCOMPARE(parsed->toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
        }
    }

    void daemonTickFields() {
        TestHome home;
        // One fixture covers each kind of exit value: 0 and 1.0 are whole numbers and are kept,
        // while 2.5, "1" and null leave their field empty without spoiling the others. The unknown
        // member "extra" is ignored.
        home.write(daemonStatus, R"({"finished_at":"2025-03-01T08:15:30Z","imessage_exit":0,
            "browser_exit":1.0,"calendar_exit":2.5,"claude_desktop_exit":"1","shell_history_exit":null,
            "extra":[1,2]})");
        const std::optional<DaemonTickStatus> tick = AppState::loadDaemonTick();
        QVERIFY(tick);
        QCOMPARE(tick->finishedAt, utc("2025-03-01T08:15:30Z"));
        QCOMPARE(tick->imessageExit, 0);
        QCOMPARE(tick->browserExit, 1);
        QVERIFY(!tick->calendarExit);
        QVERIFY(!tick->claudeDesktopExit);
        QVERIFY(!tick->shellHistoryExit);
    }

    // Each row is the daemon-status.json content (or none), whether the sync agent exists,
    // the disk-access state and the expected health.
    void overallHealth_data() {
        QTest::addColumn<QByteArray>("daemonStatus");
        QTest::addColumn<bool>("agentInstalled");
        QTest::addColumn<FdaStatus>("fda");
        QTest::addColumn<QString>("health");
        // A null array means that no status file is written, which differs from a file with
        // useless content.
        const QByteArray none;
        const QByteArray finished = R"({"finished_at":"2025-03-01T08:15:30Z"})";
        QTest::newRow("nothing at all")
            << none << false << FdaStatus::granted << u"not_configured"_s;
        QTest::newRow("agent only") << none << true << FdaStatus::granted << u"waiting"_s;
        QTest::newRow("empty object, agent")
            << QByteArray("{}") << true << FdaStatus::granted << u"waiting"_s;
        QTest::newRow("empty object, no agent")
            << QByteArray("{}") << false << FdaStatus::unknown << u"not_configured"_s;
        QTest::newRow("finished") << finished << false << FdaStatus::granted << u"ok"_s;
        // Both sources failed, but the iMessage failure has its own health value and is reported
        // first.
        QTest::newRow("imessage before others")
            << QByteArray(
                   R"({"finished_at":"2025-03-01T08:15:30Z","imessage_exit":1,"browser_exit":1})")
            << true << FdaStatus::granted << u"imessage_failed"_s;
        // A failure is reported even when the tick has no finish time and no agent is installed.
        QTest::newRow("failure without finish time")
            << QByteArray(R"({"shell_history_exit":1})") << false << FdaStatus::noImessage
            << u"partial_failure"_s;
        // Only exit code 1 counts as a failure. The codes 2, 127 and -1 are ignored here, so the
        // finish time makes the health "ok".
        QTest::newRow("only 1 is a failure")
            << QByteArray(
                   R"({"finished_at":"2025-03-01T08:15:30Z","calendar_exit":2,"browser_exit":127,"imessage_exit":-1})")
            << true << FdaStatus::granted << u"ok"_s;
        QTest::newRow("denied wins over failures")
            << QByteArray(R"({"imessage_exit":1})") << true << FdaStatus::denied
            << u"needs_full_disk_access"_s;
        QTest::newRow("denied with nothing")
            << none << false << FdaStatus::denied << u"needs_full_disk_access"_s;
        QTest::newRow("array is absent")
            << QByteArray("[1]") << true << FdaStatus::granted << u"waiting"_s;
        // The first 20 bytes end inside the date, just after "2025", so the JSON cannot be parsed.
        QTest::newRow("truncated is absent")
            << finished.left(20) << false << FdaStatus::granted << u"not_configured"_s;
        // The date itself is valid, but the bytes FF FE can never occur in UTF-8, and one bad
        // string makes the whole file count as absent.
        QTest::newRow("not utf-8 is absent")
            << QByteArray("{\"finished_at\":\"2025-03-01T08:15:30Z\",\"x\":\"\xff\xfe\"}") << false
            << FdaStatus::granted << u"not_configured"_s;
        // The object loads but its date does not, so there is no finish time and the installed
        // agent decides the result.
        QTest::newRow("bad date, agent") << QByteArray(R"({"finished_at":"yesterday"})") << true
                                         << FdaStatus::granted << u"waiting"_s;
    }

    // The rows together fix the order of the checks: denied disk access first, then an iMessage
    // failure, then a failure of another source, then a finish time. With none of these, the
    // health is "waiting" if the sync agent exists and "not_configured" if not.
    void overallHealth() {
        QFETCH(QByteArray, daemonStatus);
        QFETCH(bool, agentInstalled);
        QFETCH(FdaStatus, fda);
        QFETCH(QString, health);
        TestHome home;
        if (!daemonStatus.isNull()) {
            // The leading :: is needed because the fetched column named daemonStatus hides the
            // path constant of the same name. Without it the content would be passed as the path.
            home.write(::daemonStatus, daemonStatus);
        }
        if (agentInstalled) {
            home.touch(syncAgent);
        }
        QCOMPARE(AppState::overallHealth(fda), health);
        // The agent check depends on the agent file alone, whatever the tick or the disk access
        // says.
        QCOMPARE(AppState::backgroundSyncInstalled(), agentInstalled);
    }

    void emptyHomeHasNothing() {
        TestHome home;
        QVERIFY(!AppState::loadDaemonTick());
        QVERIFY(AppState::loadSourceStatuses().isEmpty());
        QVERIFY(!AppState::lastImessageSyncDate());
        QVERIFY(!AppState::lastBackgroundRunDate());
        QVERIFY(!AppState::menuAtLoginInstalled());
        // An empty file is enough, as only its presence is looked at.
        home.touch(menuAgent);
        QVERIFY(AppState::menuAtLoginInstalled());
        // Reading must not create anything: after all these calls the .orlune folder still does
        // not exist.
        QVERIFY(!QFileInfo::exists(home.filePath(u".orlune"_s)));
    }

    void sourceStatuses() {
        TestHome home;
        // The fixture mixes entries to keep with entries to drop. "browser" is a string and not an
        // object, while "claude_desktop" and "unknown-source" are not accepted as source names.
        // "imessage" is empty and "calendar" is mistyped throughout, yet both stay because they
        // are objects under known names.
        home.write(syncResults, R"({"sources":{
            "shell-history":{"status":"error","finished_at":"2025-03-01T10:05:00Z","message":"locked"},
            "claude_desktop":{"status":"ok"},
            "imessage":{},
            "browser":"ok",
            "calendar":{"status":7,"message":false,"finished_at":12},
            "unknown-source":{"status":"ok"}}})");
        const QList<SourceStatus> statuses = AppState::loadSourceStatuses();
        // Has to come before the indexed checks, which would run past the end of a shorter list.
        QCOMPARE(statuses.size(), 3);
        // The order is fixed by the reader, not by the file: "shell-history" is written first but
        // comes last, and "imessage" precedes "calendar", so it is not alphabetical either.
        QCOMPARE(statuses[0].name, u"imessage"_s);
        // A missing or mistyped status becomes "unknown", so the entry is kept instead of being
        // lost.
        QCOMPARE(statuses[0].status, u"unknown"_s);
        QVERIFY(!statuses[0].finishedAt);
        QCOMPARE(statuses[0].message, QString());
        QCOMPARE(statuses[1].name, u"calendar"_s);
        QCOMPARE(statuses[1].status, u"unknown"_s);
        QCOMPARE(statuses[1].message, QString());
        QCOMPARE(statuses[2].name, u"shell-history"_s);
        QCOMPARE(statuses[2].status, u"error"_s);
        QCOMPARE(statuses[2].message, u"locked"_s);
        QCOMPARE(statuses[2].finishedAt, utc("2025-03-01T10:05:00Z"));
    }

    void sourceStatusesRejectsBadShapes_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty file") << QByteArray("");
        QTest::newRow("no sources") << QByteArray("{}");
        QTest::newRow("sources is an array") << QByteArray(R"({"sources":[{"status":"ok"}]})");
        QTest::newRow("top level array") << QByteArray(R"([{"sources":{}}])");
        // Dropping five characters removes the three closing braces and part of "ok", so a source
        // that was readable at first must not be returned in part.
        QTest::newRow("truncated")
            << QByteArray(R"({"sources":{"imessage":{"status":"ok"}}})").chopped(5);
    }

    void sourceStatusesRejectsBadShapes() {
        QFETCH(QByteArray, content);
        TestHome home;
        home.write(syncResults, content);
        QVERIFY(AppState::loadSourceStatuses().isEmpty());
    }

    void lastBackgroundRunTakesTheLatest_data() {
        QTest::addColumn<QByteArray>("daemon");
        QTest::addColumn<QByteArray>("results");
        QTest::addColumn<QDateTime>("expected");
        const QByteArray daemonAt10 = R"({"finished_at":"2025-03-01T10:00:00Z"})";
        // Two sources with different times, so the test also shows that the latest one is used and
        // not the first.
        const QByteArray sourceAt1005 =
            R"({"sources":{"imessage":{"finished_at":"2025-03-01T09:00:00Z"},"calendar":{"finished_at":"2025-03-01T10:05:00Z"}}})";
        QTest::newRow("source later") << daemonAt10 << sourceAt1005 << utc("2025-03-01T10:05:00Z");
        // The times must be compared as instants: 12:00 at +01:00 is 11:00Z, which is still later
        // than the calendar's 10:05Z.
        QTest::newRow("daemon later")
            << QByteArray(R"({"finished_at":"2025-03-01T12:00:00+01:00"})") << sourceAt1005
            << utc("2025-03-01T11:00:00Z");
        QTest::newRow("daemon only") << daemonAt10 << QByteArray() << utc("2025-03-01T10:00:00Z");
        QTest::newRow("sources only")
            << QByteArray("{}") << sourceAt1005 << utc("2025-03-01T10:05:00Z");
        // Both files are valid but hold no date, so the result has to be empty; an invalid
        // QDateTime stands for that in the table.
        QTest::newRow("neither") << QByteArray("{}") << QByteArray(R"({"sources":{}})")
                                 << QDateTime();
    }

    void lastBackgroundRunTakesTheLatest() {
        QFETCH(QByteArray, daemon);
        QFETCH(QByteArray, results);
        QFETCH(QDateTime, expected);
        TestHome home;
        home.write(daemonStatus, daemon);
        // A null array leaves the results file out altogether, which must not hide the daemon's
        // own time.
        if (!results.isNull()) {
            home.write(syncResults, results);
        }
        const std::optional<QDateTime> latest = AppState::lastBackgroundRunDate();
        QCOMPARE(latest.value_or(QDateTime()), expected);
    }

    void lastImessageSync() {
        TestHome home;
        // A single fraction digit means tenths, so .5 is 500 milliseconds and not 5.
        home.write(imessageState, R"({"last_sync_at":"2025-03-01T08:15:30.5Z","other":1})");
        QCOMPARE(AppState::lastImessageSyncDate(), utc("2025-03-01T08:15:30.500Z"));
        // The second write replaces the first. A number is not taken as a date, even though the
        // member is present.
        home.write(imessageState, R"({"last_sync_at":1740816930})");
        QVERIFY(!AppState::lastImessageSyncDate());
    }

    // The file is rewritten between reads, as the companion does while the app is running.
    void readsAreNeverCached() {
        TestHome home;
        home.write(daemonStatus, R"({"finished_at":"2025-03-01T08:15:30Z"})");
        // The three reads in one process must go from "ok" to "partial_failure" to
        // "not_configured". A value remembered from an earlier read would fail the second or third
        // check.
        QCOMPARE(AppState::overallHealth(FdaStatus::granted), u"ok"_s);
        home.write(daemonStatus, R"({"finished_at":"2025-03-01T08:15:30Z","calendar_exit":1})");
        QCOMPARE(AppState::overallHealth(FdaStatus::granted), u"partial_failure"_s);
        QFile::remove(home.filePath(daemonStatus));
        QCOMPARE(AppState::overallHealth(FdaStatus::granted), u"not_configured"_s);
    }

    void oversizedFileIsAbsent() {
        TestHome home;
        // Valid JSON with a good date and 2,097,152 bytes of padding (2 << 20), so its size is the
        // only reason for it to be ignored.
        const QByteArray big = "{\"finished_at\":\"2025-03-01T08:15:30Z\",\"pad\":\"" +
                               QByteArray(2 << 20, 'x') + "\"}";
        home.write(daemonStatus, big);
        QVERIFY(!AppState::loadDaemonTick());
    }

    void unreadableDirectoryIsAbsent() {
        TestHome home;
        // Creates a directory at the very path where the status file belongs. The path exists, but
        // there is no file content to read.
        QDir().mkpath(home.filePath(daemonStatus));
        QVERIFY(!AppState::loadDaemonTick());
        QCOMPARE(AppState::overallHealth(FdaStatus::granted), u"not_configured"_s);
    }

    // Something other than a regular file at a status path is absent. A FIFO with no writer
    // would block an ordinary open for ever.
    void specialFileAtStatusPathIsAbsent_data() {
        QTest::addColumn<QString>("file");
        // Names the entry of readsNothing to run. The text has to match a key there, because an
        // unknown key gives an empty function, which throws when called.
        QTest::addColumn<QString>("reader");
        QTest::newRow("daemon status") << daemonStatus << u"daemonTick"_s;
        QTest::newRow("sync results") << syncResults << u"sourceStatuses"_s;
        QTest::newRow("iMessage state") << imessageState << u"imessageDate"_s;
        QTest::newRow("disk-access status") << u".orlune/fda-status.json"_s << u"fda"_s;
        QTest::newRow("sync config") << u".orlune/sync-config.json"_s << u"syncConfig"_s;
    }

    void specialFileAtStatusPathIsAbsent() {
        QFETCH(QString, file);
        QFETCH(QString, reader);
        TestHome home;
        const QString path = home.filePath(file);
        // mkfifo() does not create parent folders, so .orlune has to exist first.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

        // Each function returns true when its reader found nothing. What that means differs: an
        // empty optional or list, the unknown disk-access state, or a default configuration.
        const QHash<QString, std::function<bool()>> readsNothing{
            {u"daemonTick"_s, [] { return !AppState::loadDaemonTick(); }},
            {u"sourceStatuses"_s, [] { return AppState::loadSourceStatuses().isEmpty(); }},
            {u"imessageDate"_s, [] { return !AppState::lastImessageSyncDate(); }},
            {u"fda"_s, [] { return FdaChecker::loadPersistedStatus() == FdaStatus::unknown; }},
            {u"syncConfig"_s, [] { return SyncConfig::load() == SyncConfig(); }},
        };
        // The read runs on its own thread, so that a reader stuck in open() can be noticed here
        // instead of hanging the test program.
        std::future<bool> read = std::async(std::launch::async, readsNothing.value(reader));
        if (read.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
            // Opening the other end releases the stuck reader, so the suite can go on.
            const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
            ::close(writer);
            // Opening and closing the write end lets the blocked open() return and the read reach
            // end of file. Waiting for that keeps the reader from running on while the TestHome is
            // destroyed.
            read.wait();
            QFAIL("the reader waited on the FIFO");
        }
        QVERIFY(read.get());
    }

    void relativeTime_data() {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        // The rows sit on both sides of each change of unit. Values are divided and cut, never
        // rounded up: 3599 / 60 gives 59 minutes and 86399 / 3600 gives 23 hours.
        QTest::newRow("59 s") << 59LL << u"just now"_s;
        QTest::newRow("60 s") << 60LL << u"1m ago"_s;
        QTest::newRow("3599 s") << 3599LL << u"59m ago"_s;
        QTest::newRow("3600 s") << 3600LL << u"1h ago"_s;
        QTest::newRow("86399 s") << 86399LL << u"23h ago"_s;
        QTest::newRow("86400 s") << 86400LL << u"1d ago"_s;
        // Days are the largest unit, so there is no switch to months or years.
        QTest::newRow("400 days") << 400LL * 86400 << u"400d ago"_s;
        // A time in the future, for instance after a clock change, reads as "just now" and never
        // as a negative age.
        QTest::newRow("30 s ahead") << -30LL << u"just now"_s;
        QTest::newRow("a day ahead") << -86400LL << u"just now"_s;
    }

    void relativeTime() {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        // The current time is passed in, so the result does not depend on the real clock.
        // addSecs() keeps the .900 fraction, so the difference is exactly the number of seconds in
        // the row.
        const QDateTime now = utc("2025-03-01T08:15:30.900Z");
        QCOMPARE(AppState::relativeTime(now.addSecs(-secondsAgo), now), expected);
    }

    void relativeTimeTruncatesPartialSeconds() {
        const QDateTime now = utc("2025-03-01T08:15:30Z");
        // 59,999 ms is cut to 59 seconds; rounding would make it 60 and give "1m ago" one
        // millisecond early.
        QCOMPARE(AppState::relativeTime(now.addMSecs(-59999), now), u"just now"_s);
        QCOMPARE(AppState::relativeTime(now.addMSecs(-60000), now), u"1m ago"_s);
        // No date at all reads as "never", so callers can pass an empty optional straight from the
        // date readers.
        QCOMPARE(AppState::relativeTime(std::nullopt, now), u"never"_s);
    }
};

QTEST_GUILESS_MAIN(AppStateTest)
#include "tst_appstate.moc"
