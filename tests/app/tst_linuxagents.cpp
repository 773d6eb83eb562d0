// "Install Menu Bar at Login" and "Install Background Sync" on Linux, through the tray shell and
// the stand-in companion, with the desktop's own validators judging the files they leave.
#include "AppState.h"
#include "McpRunner.h"
#include "OrluneMenuApp.h"
#include "RecordingDesktop.h"
#include "StandInCompanion.h"
#include "SyncConfig.h"
#include "TestHome.h"

#include <QApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using StandInCompanion::Switch;

namespace {

// A home with the programs the agents name on PATH (the real launcher) and no user manager.
struct Home {
    // Declared before `programs`, which is built from it; members are destroyed in reverse, so the
    // home outlives the programs placed in it.
    TestHome home;
    StandInCompanion::AgentPrograms programs{home, QStringLiteral(ORLUNE_SYNC_BINARY)};

    Home() { home.write(u"Library/Messages/chat.db"_s, "messages"); }
};

// Create it after the `Home` and after any setting the first menu depends on, because the
// constructor already builds the menu. One recording desktop fills every role the app asks for, so
// notifications and alerts land in one `events` list in the order they happened.
struct Shell {
    RecordingDesktop desktop;
    OrluneMenuApp app{{&desktop, &desktop, &desktop, &desktop}, desktop, desktop};

    // The rebuild comes last so that `desktop.menu` is filled from the granted status before a
    // test first looks at it.
    Shell() {
        app.setCandidates(StandInCompanion::candidates());
        app.setCurrentFdaStatus(FdaStatus::granted);
        app.rebuildMenu();
    }

    // The spy is connected before the job starts, but `wait` only counts a signal that arrives
    // while it waits, so this works for jobs that finish later from the event loop. A failed check
    // here returns from `run`, not from the calling test.
    void run(void (OrluneMenuApp::*job)()) {
        QSignalSpy finished(&app, &OrluneMenuApp::jobFinished);
        (app.*job)();
        QVERIFY(finished.wait(60000));
    }
};

// Runs a validator; its whole output is the failure message.
void validate(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Errors and ordinary output share one buffer, so the failure message holds both whichever
    // stream the validator uses.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    QVERIFY2(process.waitForStarted(), qPrintable(program + u" must be installed"_s));
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromUtf8(process.readAll()).trimmed();
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
             qPrintable(output));
    // A validator may exit with 0 and still print warnings; any output at all counts as a failure.
    QVERIFY2(output.isEmpty(), qPrintable(output));
}

// On Linux the daemon path names the timer. The service sits beside it under the same base name,
// so `x.timer` gives `x.service`.
QString serviceUnit() {
    return AppState::daemonPlistPath().replace(u".timer"_s, u".service"_s);
}

void verifyUnits() {
    validate(u"systemd-analyze"_s,
             {u"--user"_s, u"verify"_s, AppState::daemonPlistPath(), serviceUnit()});
}

// The value of the first `key=` line, so `OnUnitActiveSec=8h` gives `8h`. An unreadable file or an
// absent key gives an empty string, which then fails the caller's comparison. The key goes into
// the pattern unescaped and must hold no regular expression characters.
QString setting(const QString& file, const QString& key) {
    QFile unit(file);
    if (!unit.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QRegularExpression line(u"^"_s + key + u"=(.*)$"_s, QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(unit.readAll())).captured(1);
}

void saveInterval(int hours) {
    SyncConfig config;
    config.interval_hours = hours;
    config.save();
}

} // namespace

class LinuxAgentsTest : public QObject {
    Q_OBJECT

private slots:
    void loginStartIsAValidAutostartEntry() {
        Home home;
        Shell shell;
        QVERIFY(shell.desktop.menu.contains(u"Install Menu Bar at Login"_s));
        shell.run(&OrluneMenuApp::installMenu);
        // Comparing the whole list also rules out an extra alert beside the success message.
        QCOMPARE(shell.desktop.events,
                 QStringList{u"notify: Menu bar installed | Orlune will open at login."_s});
        validate(u"desktop-file-validate"_s, {AppState::menuPlistPath()});
        QCOMPARE(setting(AppState::menuPlistPath(), u"Exec"_s),
                 home.home.filePath(u"bin/Orlune"_s));
        QVERIFY(!shell.desktop.menu.contains(u"Install Menu Bar at Login"_s));
    }

    // The timer follows the configuration at install and after each apply, and the service it
    // starts really runs a background sync.
    void backgroundSyncIsAValidTimerOnTheConfiguredInterval() {
        Home home;
        // Saved before the install, which takes the timer's interval from the configuration.
        saveInterval(8);
        Shell shell;
        shell.run(&OrluneMenuApp::installDaemon);
        QCOMPARE(shell.desktop.events,
                 QStringList{u"notify: Background sync installed | Periodic sync is on."_s});
        QVERIFY(!shell.desktop.menu.contains(u"Install Background Sync"_s));
        verifyUnits();
        QCOMPARE(setting(AppState::daemonPlistPath(), u"OnUnitActiveSec"_s), u"8h"_s);

        // Each value differs from the one before it (8, then 1, then 24), so a timer that `apply`
        // left untouched fails the comparison.
        for (int hours : {1, 24}) {
            saveInterval(hours);
            const RunResult apply =
                McpRunner::run({u"daemon"_s, u"apply"_s}, StandInCompanion::candidates());
            QVERIFY2(apply.ok, qPrintable(McpRunner::formatOutput(apply)));
            verifyUnits();
            const QString interval = QString::number(hours) + u'h';
            // `OnActiveSec` counts from the moment the timer is activated and `OnUnitActiveSec`
            // from the last start of the service, so both must change for the first and the later
            // runs to agree.
            QCOMPARE(setting(AppState::daemonPlistPath(), u"OnActiveSec"_s), interval);
            QCOMPARE(setting(AppState::daemonPlistPath(), u"OnUnitActiveSec"_s), interval);
        }

        // Health is read before and after the service runs: the move from `waiting` to `ok` shows
        // that the run itself left a result.
        QCOMPARE(AppState::overallHealth(FdaStatus::granted), u"waiting"_s);
        QString program = setting(serviceUnit(), u"ExecStart"_s);
        QVERIFY(program.startsWith(u'"') && program.endsWith(u'"'));
        // The quotes belong to the unit file's syntax, while QProcess takes the bare path:
        // `"/a/b"` has 6 characters, and `mid(1, 4)` leaves `/a/b`.
        program = program.mid(1, program.size() - 2);
        QProcess service;
        service.start(program, {});
        QVERIFY(service.waitForFinished(60000));
        QCOMPARE(service.exitCode(), 0);
        QCOMPARE(AppState::overallHealth(FdaStatus::granted), u"ok"_s);
    }

    // A companion that exits 0 but writes the other system's files must not earn the success
    // notification, and the install item must stay on offer.
    void successWithoutTheFileIsAnAlert_data() {
        QTest::addColumn<bool>("daemon");
        QTest::addColumn<QString>("item");
        QTest::newRow("menu at login") << false << u"Install Menu Bar at Login"_s;
        QTest::newRow("background sync") << true << u"Install Background Sync"_s;
    }

    void successWithoutTheFileIsAnAlert() {
        QFETCH(bool, daemon);
        QFETCH(QString, item);
        Home home;
        // Declared before the shell and in scope to the end of the test, so it covers the whole
        // job.
        const Switch otherSystem("ORLUNE_COMPANION_PLATFORM", "macos");
        Shell shell;
        shell.run(daemon ? &OrluneMenuApp::installDaemon : &OrluneMenuApp::installMenu);
        // Exactly one event, so the alert cannot come together with a success notification.
        QCOMPARE(shell.desktop.events.size(), 1);
        const QString agent = daemon ? AppState::daemonPlistPath() : AppState::menuPlistPath();
        QVERIFY2(shell.desktop.events[0].startsWith(
                     u"alert: Install failed | orlune-mcp reported success but did not create "_s +
                     agent + u'.'),
                 qPrintable(shell.desktop.events[0]));
        QVERIFY(shell.desktop.menu.contains(item));
    }
};

QTEST_MAIN(LinuxAgentsTest)
#include "tst_linuxagents.moc"
