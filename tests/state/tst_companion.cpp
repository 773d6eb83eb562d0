// The stand-in companion run through McpRunner, read back through AppState and SyncConfig: real
// processes writing real files in a temporary home.
#include "AppState.h"
#include "McpRunner.h"
#include "StandInCompanion.h"
#include "SyncConfig.h"
#include "TestHome.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using StandInCompanion::Switch;

namespace {

// Splits on single spaces with no quoting, so "daemon install" becomes the two arguments daemon
// and install; an argument that itself holds a space cannot be passed this way.
RunResult companion(const QString& commandLine) {
    return McpRunner::run(commandLine.split(u' '), StandInCompanion::candidates());
}

} // namespace

class CompanionTest : public QObject {
    Q_OBJECT

private slots:
    // Takes one home through four health values in turn: not_configured, waiting, ok,
    // partial_failure. Each stage builds on the files the previous one left, so the steps cannot
    // be reordered.
    void healthFollowsTheCompanionsFiles() {
        TestHome home;
        const StandInCompanion::AgentPrograms programs(home);
        home.write(u"Library/Messages/chat.db"_s, "messages");
        QCOMPARE(AppState::overallHealth(FdaStatus::granted), u"not_configured"_s);

        const RunResult install = companion(u"daemon install"_s);
        QVERIFY2(install.ok, qPrintable(McpRunner::formatOutput(install)));
        QVERIFY(AppState::backgroundSyncInstalled());
        // Installed but not yet run: the health leaves waiting only after the kick below.
        QCOMPARE(AppState::overallHealth(FdaStatus::granted), u"waiting"_s);

        QVERIFY(companion(u"daemon kick"_s).ok);
        QCOMPARE(AppState::overallHealth(FdaStatus::granted), u"ok"_s);
        const QList<SourceStatus> first = AppState::loadSourceStatuses();
        QCOMPARE(first.size(), 1);
        QCOMPARE(first[0].name, u"imessage"_s);
        QCOMPARE(first[0].status, u"ok"_s);
        QVERIFY(AppState::lastBackgroundRunDate());

        SyncConfig config;
        config.sources.browser = true;
        config.sources.claude_desktop = true;
        config.save();
        QVERIFY(companion(u"daemon apply"_s).ok);
        {
            // The inner block ends the switch's lifetime right after this one kick. The command
            // still reports success although a source fails; the failure shows up only in the
            // health and in that source's status.
            const Switch failing("ORLUNE_COMPANION_FAIL_SOURCES", "claude-desktop");
            QVERIFY(companion(u"daemon kick"_s).ok);
        }
        QCOMPARE(AppState::overallHealth(FdaStatus::granted), u"partial_failure"_s);
        QStringList names;
        for (const SourceStatus& source : AppState::loadSourceStatuses()) {
            names << source.name + u'=' + source.status;
        }
        // List equality also checks the order of the sources, not just their statuses.
        QCOMPARE(names,
                 (QStringList{u"imessage=ok"_s, u"browser=ok"_s, u"claude-desktop=error"_s}));
    }

    void imessageSyncRecordsItsTime() {
        TestHome home;
        home.write(u"Library/Messages/chat.db"_s, "messages");
        const RunResult result = companion(u"imessage sync"_s);
        QVERIFY(result.ok);
        const std::optional<QDateTime> last = AppState::lastImessageSyncDate();
        QVERIFY(last);
        // Accepts a minute either way, measured in UTC, to allow for the time the process takes.
        QVERIFY(qAbs(last->secsTo(QDateTime::currentDateTimeUtc())) < 60);
    }

    void imessageSyncWithoutTheDatabaseFails() {
        TestHome home;
        const RunResult result = companion(u"imessage sync"_s);
        QVERIFY(!result.ok);
        QVERIFY(McpRunner::formatOutput(result).contains(u"unable to open database"_s));
        QVERIFY(!AppState::lastImessageSyncDate());
    }

    // The launcher runs the runner script the companion installed, as the scheduler would.
    void launcherRunsTheInstalledRunner() {
        TestHome home;
        const StandInCompanion::AgentPrograms programs(home);
        home.write(u"Library/Messages/chat.db"_s, "messages");
        QVERIFY(companion(u"daemon install"_s).ok);
        QProcess launcher;
        // Keeps the inherited environment and replaces only HOME, so that the launcher looks in
        // the temporary home.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        launcher.setProcessEnvironment(environment);
        launcher.start(QStringLiteral(ORLUNE_SYNC_BINARY), {u"--ignored"_s});
        // False on a timeout as well as on a failed start, so it is checked before the exit code
        // is read.
        QVERIFY(launcher.waitForFinished(60000));
        QCOMPARE(launcher.exitCode(), 0);
        // No kick was sent here, so ok has to come from the launcher's own run; install alone
        // leaves the health at waiting.
        QCOMPARE(AppState::overallHealth(FdaStatus::granted), u"ok"_s);
    }
};

QTEST_GUILESS_MAIN(CompanionTest)
#include "tst_companion.moc"
