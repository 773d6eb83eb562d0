// The tray shell driven through its menu actions, with the stand-in companion doing the work and
// recording fakes in place of the desktop.
#include "BackgroundJobs.h"
#include "DiskAccessWording.h"
#include "FifoWatchdog.h"
#include "OrluneMenuApp.h"
#include "RecordingDesktop.h"
#include "StandInCompanion.h"
#include "TestHome.h"
#include "UpdateProgressPanel.h"

#include <QApplication>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using StandInCompanion::Switch;

namespace {

// One RecordingDesktop fills each of the four platform roles and both further parameters of the
// app, so what the app does through any of them lands in a single events list and the order across
// roles can be compared. The desktop is declared before the app because members are destroyed in
// reverse: the app goes first and never holds a dangling pointer.
struct Shell {
    RecordingDesktop desktop;
    OrluneMenuApp app{{&desktop, &desktop, &desktop, &desktop}, desktop, desktop};

    Shell() { app.setCandidates(StandInCompanion::candidates()); }

    // Runs one job and waits until its result has been handled.
    void run(void (OrluneMenuApp::*job)()) {
        // The spy is connected before the job starts, so the signal cannot slip by. wait() counts
        // only a signal that arrives while it waits, so this helper suits jobs that finish through
        // the event loop, not ones that finish inside the call.
        QSignalSpy finished(&app, &OrluneMenuApp::jobFinished);
        (app.*job)();
        QVERIFY(finished.wait(60000));
    }
};

const QString messagesDb = u"Library/Messages/chat.db"_s;

// A folder where the database should be: it exists but cannot be opened.
void makeUnreadableDatabase(const TestHome& home) {
    // mkpath() creates every part of the path as a folder, chat.db itself included, so the path
    // exists and a probe can tell it from a missing database.
    QDir().mkpath(home.filePath(messagesDb));
}

} // namespace

// Each case makes its TestHome first, then any switches, and the app after them. Destruction runs
// the other way, so the app is gone before its switches and its home are. Most cases compare the
// whole events list, which also shows that no further window, alert or notification came up.
class OrluneMenuAppTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row. The version matches the
    // 0.1.0 that the update cases give the companion as its current one.
    void init() { QCoreApplication::setApplicationVersion(u"0.1.0"_s); }

    void syncSucceeds() {
        TestHome home;
        home.write(messagesDb, "messages");
        Shell shell;
        // run() would return only after the job had ended, so this case waits by itself to look at
        // the app while the sync is still going.
        QSignalSpy finished(&shell.app, &OrluneMenuApp::jobFinished);
        shell.app.syncImessage();
        // The result is handled only once the event loop runs, which first happens in wait()
        // below, so these three checks cannot race with a fast companion.
        QVERIFY(shell.app.isSyncing());
        QCOMPARE(shell.app.iconState(), IconState::syncing);
        QCOMPARE(shell.desktop.toolTip, u"Orlune — syncing"_s);
        QVERIFY(finished.wait(60000));
        QVERIFY(!shell.app.isSyncing());
        QCOMPARE(shell.desktop.toolTip, u"Orlune"_s);
        QCOMPARE(shell.desktop.events,
                 QStringList{
                     u"notify: iMessage sync finished | Open Settings for per-source details."_s});
        // The case never rebuilds the menu itself, so this entry shows that the app did. value()
        // gives an empty string when the menu is shorter, so a missing entry fails the comparison
        // instead of reading out of range.
        QCOMPARE(shell.desktop.menu.value(1), u"Last iMessage sync just now"_s);
    }

    // The companion cannot read the database: the probe runs again, Settings opens on disk access,
    // and only then the alert.
    void syncFailingOnTheDatabaseReprobes() {
        TestHome home;
        makeUnreadableDatabase(home);
        Shell shell;
        shell.run(&OrluneMenuApp::syncImessage);
        // The status starts as unknown and the case never sets it, so denied can only come from a
        // probe made after the failed sync.
        QCOMPARE(shell.app.currentFdaStatus(), FdaStatus::denied);
        QCOMPARE(shell.app.iconState(), IconState::needsFullDiskAccess);
        QVERIFY(shell.desktop.menu.contains(u"Check Messages Access…"_s));
        // The count is checked first because a mismatch ends the case here, which keeps the two
        // index reads below in range.
        QCOMPARE(shell.desktop.events.size(), 2);
        QCOMPARE(shell.desktop.events[0], u"settings: fda"_s);
        // Only the start and one telling phrase are matched, since the rest of the text is the
        // companion's own report of the failure.
        QVERIFY2(shell.desktop.events[1].startsWith(u"alert: iMessage sync failed | "_s) &&
                     shell.desktop.events[1].contains(u"unable to open database"_s),
                 qPrintable(shell.desktop.events[1]));
        QVERIFY(QFileInfo::exists(home.filePath(u".orlune/fda-status.json"_s)));
    }

    // The probe after such a failure runs on the job pool, and a FIFO where the database should
    // be keeps nothing waiting: it is a database that cannot be opened.
    void reprobeOfAFifoEnds() {
        TestHome home;
        home.makeFifo(messagesDb);
        // The sync's failure is scripted, wording included, so the outcome rests on how the probe
        // treats the FIFO and not on how the companion does.
        const Switch command("ORLUNE_COMPANION_FAIL_COMMAND", "imessage sync");
        const Switch text("ORLUNE_COMPANION_FAIL_OUTPUT", "orlune-mcp: unable to open database");
        // Opening a FIFO for reading normally blocks until something opens it for writing. Ten
        // seconds is well under the 60 that run() allows, so a stuck probe shows as a fired
        // watchdog before the general timeout.
        const FifoWatchdog watchdog(home.filePath(messagesDb), std::chrono::seconds(10));
        Shell shell;
        shell.run(&OrluneMenuApp::syncImessage);
        // This comes before the status checks so that a hang is reported as one, even if the probe
        // reached the right status in the end.
        QVERIFY2(!watchdog.fired(), "the probe waited on the FIFO");
        QCOMPARE(shell.app.currentFdaStatus(), FdaStatus::denied);
        QCOMPARE(
            shell.desktop.events,
            (QStringList{u"settings: fda"_s,
                         u"alert: iMessage sync failed | orlune-mcp: unable to open database"_s}));
    }

    // The match is case-sensitive. "Full Disk Access required" names the same permission as "needs
    // full disk access to read chat.db", yet only the second starts a probe; the first is shown as
    // a plain failure.
    void failureTexts_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("reprobes");
        QTest::newRow("capitalised wording is not matched")
            << u"Full Disk Access required"_s << false;
        QTest::newRow("lower-case wording") << u"needs full disk access to read chat.db"_s << true;
        QTest::newRow("other failure") << u"network is down"_s << false;
    }

    // The home holds no database on purpose. A probe made here ends in noImessage, while a status
    // still unknown means that no probe ran, so the status alone tells the two paths apart.
    void failureTexts() {
        QFETCH(QString, output);
        QFETCH(bool, reprobes);
        TestHome home;
        const Switch command("ORLUNE_COMPANION_FAIL_COMMAND", "imessage sync");
        const Switch text("ORLUNE_COMPANION_FAIL_OUTPUT", output.toUtf8());
        Shell shell;
        shell.run(&OrluneMenuApp::syncImessage);
        QStringList expected{u"alert: iMessage sync failed | "_s + output};
        if (reprobes) {
            // Prepended because Settings opens before the alert. For the lower-case row the list
            // becomes "settings: fda", then "alert: iMessage sync failed | needs full disk access
            // to read chat.db".
            expected.prepend(
                u"settings: fda"_s); // no database: noImessage also focuses disk access
        }
        QCOMPARE(shell.desktop.events, expected);
        QCOMPARE(shell.app.currentFdaStatus(),
                 reprobes ? FdaStatus::noImessage : FdaStatus::unknown);
    }

    void kickStartsTheBackgroundRun() {
        TestHome home;
        home.write(messagesDb, "messages");
        Shell shell;
        // Rebuilt before the spy exists, so this call is not counted and the zero below speaks of
        // the kick alone.
        shell.app.rebuildMenu();
        QSignalSpy rebuilt(&shell.app, &OrluneMenuApp::menuRebuilt);
        shell.run(&OrluneMenuApp::kickDaemon);
        QCOMPARE(
            shell.desktop.events,
            QStringList{u"notify: Background sync started | Running in the background. The menu "
                        u"icon updates when it finishes."_s});
        // A kick leaves the menu as it was, both when it starts and when its result is handled.
        QCOMPARE(rebuilt.size(), 0);
        QVERIFY(QFileInfo::exists(home.filePath(u".orlune/daemon-status.json"_s)));
    }

    // Installing background sync while access is denied also leads to disk access in Settings,
    // after the notification. Installing the menu at login does not, even with the same denied
    // status, so the third row expects a single event.
    void installs_data() {
        QTest::addColumn<bool>("daemon");
        QTest::addColumn<FdaStatus>("fda");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("goneItem");
        QTest::newRow("background sync, access granted")
            << true << FdaStatus::granted
            << QStringList{u"notify: Background sync installed | Periodic sync is on."_s}
            << u"Install Background Sync"_s;
        QTest::newRow("background sync, access denied")
            << true << FdaStatus::denied
            << QStringList{u"notify: Background sync installed | Periodic sync is on."_s,
                           u"settings: fda"_s}
            << u"Install Background Sync"_s;
        QTest::newRow("menu at login")
            << false << FdaStatus::denied
            << QStringList{u"notify: Menu bar installed | Orlune will open at login."_s}
            << u"Install Menu Bar at Login"_s;
    }

    void installs() {
        QFETCH(bool, daemon);
        QFETCH(FdaStatus, fda);
        QFETCH(QStringList, events);
        QFETCH(QString, goneItem);
        TestHome home;
        const StandInCompanion::AgentPrograms programs(home);
        Shell shell;
        // The status is set by hand, so each row picks its own without a database or a probe.
        shell.app.setCurrentFdaStatus(fda);
        shell.app.rebuildMenu();
        // The item must be there first; otherwise its absence after the install would prove
        // nothing.
        QVERIFY(shell.desktop.menu.contains(goneItem));
        shell.run(daemon ? &OrluneMenuApp::installDaemon : &OrluneMenuApp::installMenu);
        QCOMPARE(shell.desktop.events, events);
        QVERIFY(!shell.desktop.menu.contains(goneItem));
    }

    // The job column is an index into the array in failedJobsAlert(), so its numbers and the order
    // of that array must change together. Both installs share one alert title, and only the
    // companion's text tells them apart.
    void failedJobsAlert_data() {
        QTest::addColumn<QByteArray>("failing");
        QTest::addColumn<int>("job");
        QTest::addColumn<QString>("alert");
        QTest::newRow("kick")
            << QByteArray("daemon kick") << 0
            << u"alert: Background sync failed | orlune-mcp daemon kick: failed"_s;
        QTest::newRow("menu install")
            << QByteArray("menu install") << 1
            << u"alert: Install failed | orlune-mcp menu install: failed"_s;
        QTest::newRow("daemon install")
            << QByteArray("daemon install") << 2
            << u"alert: Install failed | orlune-mcp daemon install: failed"_s;
    }

    void failedJobsAlert() {
        QFETCH(QByteArray, failing);
        QFETCH(int, job);
        QFETCH(QString, alert);
        TestHome home;
        const Switch command("ORLUNE_COMPANION_FAIL_COMMAND", failing);
        Shell shell;
        // Index 0 is the kick, 1 the menu install and 2 the daemon install, as the rows number
        // them.
        const std::array jobs{&OrluneMenuApp::kickDaemon, &OrluneMenuApp::installMenu,
                              &OrluneMenuApp::installDaemon};
        shell.run(jobs[job]);
        // The alert is the only event: a failed job sends no success notification and does not
        // open Settings.
        QCOMPARE(shell.desktop.events, QStringList{alert});
    }

    void missingCompanionFailsEveryJob() {
        TestHome home;
        Shell shell;
        // This replaces the candidates the Shell constructor set. The lookup finds nothing for any
        // name, so a job has no companion to start.
        shell.app.setCandidates({.which = [](const QString&) { return std::optional<QString>(); }});
        shell.run(&OrluneMenuApp::kickDaemon);
        // The second job starts after the first has failed, which also shows that a failure does
        // not leave the app refusing further work.
        shell.run(&OrluneMenuApp::syncImessage);
        const QString missing = McpRunner::missingCompanionText();
        QCOMPARE(shell.desktop.events,
                 (QStringList{u"alert: Background sync failed | "_s + missing,
                              u"alert: iMessage sync failed | "_s + missing}));
    }

    // A row with no updateItem expects the menu to offer no update at all, which holds both when
    // the versions match and when the check fails.
    void updateChecks_data() {
        QTest::addColumn<QByteArray>("latest");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("updateItem");
        QTest::newRow("available") << QByteArray("0.2.0") << false
                                   << u"notify: Update available | v0.2.0 is on npm. Choose Update "
                                      u"from the ◎ menu."_s
                                   << u"Update to v0.2.0…"_s;
        QTest::newRow("up to date")
            << QByteArray() << false << u"notify: Up to date | Orlune v0.1.0 matches npm."_s
            << QString();
        QTest::newRow("failed")
            << QByteArray() << true
            << u"alert: Could not check for updates | orlune-mcp update check: failed"_s
            << QString();
    }

    void updateChecks() {
        QFETCH(QByteArray, latest);
        QFETCH(bool, fails);
        QFETCH(QString, event);
        QFETCH(QString, updateItem);
        TestHome home;
        const Switch current("ORLUNE_COMPANION_CURRENT_VERSION", "0.1.0");
        const Switch newest("ORLUNE_COMPANION_LATEST_VERSION", latest);
        const Switch failing("ORLUNE_COMPANION_FAIL_COMMAND", fails ? "update check" : "");
        Shell shell;
        QSignalSpy finished(&shell.app, &OrluneMenuApp::jobFinished);
        shell.app.checkUpdates();
        // A check for updates shows the same busy icon as a sync. It is read before the event loop
        // runs, so the check cannot have finished yet.
        QCOMPARE(shell.app.iconState(), IconState::syncing);
        QVERIFY(finished.wait(60000));
        QVERIFY(!shell.app.isSyncing());
        QCOMPARE(shell.desktop.events, QStringList{event});
        // The search is by prefix, so an offer naming the wrong version counts as an offer too. It
        // then fails either the comparison below, when none was due, or the exact match after it.
        const bool offered =
            std::any_of(shell.desktop.menu.begin(), shell.desktop.menu.end(),
                        [](const QString& t) { return t.startsWith(u"Update to"_s); });
        QCOMPARE(offered, !updateItem.isEmpty());
        if (offered) {
            QVERIFY(shell.desktop.menu.contains(updateItem));
            QVERIFY(shell.desktop.menu.contains(u"v0.1.0 · v0.2.0 available"_s));
        }
    }

    void installUpdateShowsThePanelWhileItRuns() {
        TestHome home;
        const Switch current("ORLUNE_COMPANION_CURRENT_VERSION", "0.1.0");
        const Switch newest("ORLUNE_COMPANION_LATEST_VERSION", "0.2.0");
        // The delay per step keeps the install going long enough for the polling below to see the
        // panel and a percentage above zero. It must also still be running when wait() begins, as
        // a signal sent earlier would not count there.
        const Switch steps("ORLUNE_COMPANION_INSTALL_STEP_MS", "150");
        Shell shell;
        QSignalSpy finished(&shell.app, &OrluneMenuApp::jobFinished);
        shell.app.installUpdate();
        QTRY_VERIFY(shell.app.updateProgress()->isShown());
        QTRY_VERIFY(shell.app.updateProgress()->percent() > 0);
        QVERIFY(finished.wait(60000));
        // Polled rather than checked once, because the panel may still be closing when jobFinished
        // arrives.
        QTRY_VERIFY(!shell.app.updateProgress()->isShown());
        QCOMPARE(
            shell.desktop.events,
            QStringList{u"notify: Update installed | Quit and reopen Orlune from the menu bar to "
                        u"load the new version."_s});
    }

    // First launch, signed out, no Messages database: the sign-in window opens once and its
    // success opens the main window. A later launch opens nothing.
    void firstLaunchOffersTheMainWindowOnce() {
        // The block ends the first shell before the second is made, as quitting and starting again
        // would. Both share this home, so what the first launch stored is there for the second.
        TestHome home;
        {
            Shell shell;
            QSignalSpy done(&shell.app, &OrluneMenuApp::launchChecksFinished);
            shell.app.applicationDidFinishLaunching();
            QVERIFY(done.wait(60000));
            QCOMPARE(shell.app.currentFdaStatus(), FdaStatus::noImessage);
            // The fake sign-in succeeds at once, so the main window follows in the same launch. A
            // missing database does not open Settings here, unlike denied access in the next case.
            QCOMPARE(shell.desktop.events, (QStringList{u"login"_s, u"reload"_s, u"thread"_s}));
            QVERIFY(shell.desktop.menu.contains(u"No Messages Database on This Computer"_s));
            QVERIFY(shell.desktop.menu.contains(u"Sign Out"_s));
        }
        QVERIFY(QSettings(u"orlune"_s, u"Orlune"_s).value(u"orluneHasOpenedThread"_s).toBool());
        // The second shell has a fresh desktop, signed out again like the first, so only the
        // stored flag keeps the sign-in window from opening once more.
        Shell again;
        QSignalSpy done(&again.app, &OrluneMenuApp::launchChecksFinished);
        again.app.applicationDidFinishLaunching();
        QVERIFY(done.wait(60000));
        QCOMPARE(again.desktop.events, QStringList());
    }

    void launchWithAccessDeniedOpensSettings() {
        TestHome home;
        makeUnreadableDatabase(home);
        Shell shell;
        QSignalSpy done(&shell.app, &OrluneMenuApp::launchChecksFinished);
        shell.app.applicationDidFinishLaunching();
        QVERIFY(done.wait(60000));
        QCOMPARE(shell.desktop.events, QStringList{u"settings: fda"_s});
        QCOMPARE(shell.desktop.toolTip, u"Orlune — cannot read Messages"_s);
        // Settings took the place of the main window, so the flag is not even written and the
        // first-launch offer is still open for a later launch.
        QVERIFY(!QSettings(u"orlune"_s, u"Orlune"_s).contains(u"orluneHasOpenedThread"_s));
    }

    void reopenAndLinks() {
        TestHome home;
        Shell shell;
        // With true nothing opens. With false, and the user signed in, the main window does, its
        // content reloaded first.
        shell.app.applicationShouldHandleReopen(true);
        QCOMPARE(shell.desktop.events, QStringList());
        shell.desktop.signedIn = true;
        shell.app.applicationShouldHandleReopen(false);
        // Links are passed on one at a time, in the order given and with their query intact.
        shell.app.openUrls(
            {QUrl(u"orlune-mcp://provision?key=one"_s), QUrl(u"orlune-mcp://provision?key=two"_s)});
        QCOMPARE(shell.desktop.events,
                 (QStringList{u"reload"_s, u"thread"_s, u"url: orlune-mcp://provision?key=one"_s,
                              u"url: orlune-mcp://provision?key=two"_s}));
    }

    // Denied access and a missing database both lead to the disk access part of Settings. The
    // other two statuses open Settings with no part named, hence the bare "settings: ".
    void routes_data() {
        QTest::addColumn<FdaStatus>("fda");
        QTest::addColumn<QString>("settings");
        QTest::newRow("denied") << FdaStatus::denied << u"settings: fda"_s;
        QTest::newRow("no database") << FdaStatus::noImessage << u"settings: fda"_s;
        QTest::newRow("unknown") << FdaStatus::unknown << u"settings: "_s;
        QTest::newRow("granted") << FdaStatus::granted << u"settings: "_s;
    }

    void routes() {
        QFETCH(FdaStatus, fda);
        QFETCH(QString, settings);
        TestHome home;
        const StandInCompanion::AgentPrograms programs(home);
        Shell shell;
        shell.app.setCurrentFdaStatus(fda);
        shell.app.perform(MenuAction::openPreferencesFromMenu);
        // The user is signed out, so the sign-in window comes first. Its success goes on to what
        // was asked for, here connect and not thread.
        shell.app.perform(MenuAction::openConnect);
        QCOMPARE(shell.desktop.events,
                 (QStringList{settings, u"login"_s, u"reload"_s, u"connect"_s}));
    }

    // The sign-in window's success puts "Sign Out" in the menu at once, not at the next refresh.
    void signInAddsSignOutAtOnce() {
        TestHome home;
        Shell shell;
        // Holding the sign-in open leaves a moment in which the menu can be checked before it
        // succeeds.
        shell.desktop.holdLogin = true;
        shell.app.rebuildMenu();
        shell.app.perform(MenuAction::openThread);
        QCOMPARE(shell.desktop.events, QStringList{u"login"_s});
        QVERIFY(!shell.desktop.menu.contains(u"Sign Out"_s));

        // The session must count as signed in before the success callback runs, since the app
        // updates the menu and opens the window from inside that call.
        shell.desktop.signedIn = true;
        shell.desktop.loginSuccess();
        QVERIFY(shell.desktop.menu.contains(u"Sign Out"_s));
        QCOMPARE(shell.desktop.events, (QStringList{u"login"_s, u"reload"_s, u"thread"_s}));
    }

    // "Open Orlune" chosen before the launch read the session waits for it, rather than
    // asking a signed-in user to sign in.
    void openingWaitsUntilTheSessionIsKnown() {
        TestHome home;
        Shell shell;
        shell.desktop.sessionKnown = false;
        shell.app.perform(MenuAction::openThread);
        shell.app.perform(MenuAction::openConnect);
        // Neither a sign-in window nor a main window: both requests are only held back.
        QCOMPARE(shell.desktop.events, QStringList());
        shell.desktop.signedIn = true;
        // Running the held actions by hand stands for the session having been read. They run in
        // the order they were chosen, and with signedIn now true neither asks for a sign-in.
        for (const std::function<void()>& action : std::as_const(shell.desktop.waitingForSession)) {
            action();
        }
        QCOMPARE(shell.desktop.events,
                 (QStringList{u"reload"_s, u"thread"_s, u"reload"_s, u"connect"_s}));
    }

    // Sign-out takes effect at once; a keyring that keeps the session is reported, since the
    // next launch will be signed in again.
    void signOut_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QStringList>("later");
        QTest::newRow("removed") << QString() << QStringList();
        QTest::newRow("keyring kept it")
            << u"the keyring is locked"_s
            << QStringList{u"notify: Sign-out not saved | the keyring is locked"_s};
    }

    void signOut() {
        QFETCH(QString, failure);
        QFETCH(QStringList, later);
        TestHome home;
        Shell shell;
        shell.desktop.signedIn = true;
        shell.app.rebuildMenu();
        QVERIFY(shell.desktop.menu.contains(u"Sign Out"_s));
        shell.app.perform(MenuAction::signOut);
        QVERIFY(!shell.desktop.signedIn);
        QVERIFY(!shell.desktop.menu.contains(u"Sign Out"_s));
        const QStringList atOnce{
            u"reload"_s, u"notify: Signed out | Sign in again from the menu to open Thread."_s};
        // Compared before signOutDone() is called, so the reload and the notification cannot
        // depend on the keyring's answer.
        QCOMPARE(shell.desktop.events, atOnce);
        // The case gives the keyring's answer itself. Without a failure text nothing more is said;
        // with one, a single notification follows that carries the text.
        shell.desktop.signOutDone(failure);
        QCOMPARE(shell.desktop.events, atOnce + later);
    }

    // The fix item opens the platform's access page where there is one, and always says what
    // to do. A Linux desktop has no such page, so there nothing is opened, only said.
    void grantFromTheMenu() {
        TestHome home;
        Shell shell;
        shell.app.perform(MenuAction::openFdaFromMenu);
        QStringList expected;
#ifdef Q_OS_MACOS
        // On macOS three attempts are recorded before the notification, in this order: two
        // addresses of the privacy settings, then the settings app itself.
        expected
            << u"open: x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension?Privacy_AllFiles"_s
            << u"open: x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles"_s
            << u"open app: /System/Applications/System Settings.app"_s;
#endif
        // The wording is taken from the same functions the app's text comes from, so this checks
        // that the notification is sent, and sent last, not how it is phrased.
        expected << u"notify: "_s + DiskAccessWording::fixNotificationTitle() + u" | "_s +
                        DiskAccessWording::fixNotificationBody();
        QCOMPARE(shell.desktop.events, expected);
    }

    // A job whose shell is gone by the time the command ends drops its result.
    void resultAfterTheShellIsGoneIsDropped() {
        TestHome home;
        // The delay keeps the command running while the app is destroyed below.
        const Switch slow("ORLUNE_COMPANION_DELAY_MS", "300");
        // Not a Shell, because the app has to go while the desktop stays behind to record anything
        // a late result would do.
        RecordingDesktop desktop;
        auto app = std::make_unique<OrluneMenuApp>(
            OrluneMenuApp::Platform{&desktop, &desktop, &desktop, &desktop}, desktop, desktop);
        app->setCandidates(StandInCompanion::candidates());
        app->kickDaemon();
        app.reset();
        // The command has ended and its result has been handed back to the main thread.
        QVERIFY(BackgroundJobs::pool().waitForDone(30000));
        // A result queued for the main thread is delivered here. Without this call the list would
        // be empty simply because nothing had been handled yet.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(desktop.events, QStringList());
    }
};

// QTEST_MAIN gives the cases an application object with GUI support, where the guiless variant
// would give only a QCoreApplication.
QTEST_MAIN(OrluneMenuAppTest)
#include "tst_orlunemenuapp.moc"
