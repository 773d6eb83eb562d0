/*
 * Clicks through the Settings window and compares what its items show with the files and requests
 * that result. init() gives each test an empty home, and present() builds the controller on first
 * use, shows the window and waits for the disk probe, so a test has to put its files in place
 * before calling it. A click that starts a companion run ends with runFinished, for which a signal
 * spy must be listening before the click. Requests to the rest of the application are not carried
 * out but noted in actions_, where the tests read them in order.
 */
#include "AccessibleTexts.h"
#include "AppState.h"
#include "DiskAccessWording.h"
#include "FdaChecker.h"
#include "FifoWatchdog.h"
#include "ManualScreenClock.h"
#include "NativeSettingsView.h"
#include "OrluneNotifications.h"
#include "OrluneScreens.h"
#include "OrluneTheme.h"
#include "QuickItems.h"
#include "SettingsWindowController.h"
#include "StandInCompanion.h"
#include "SyncConfig.h"
#include "TestHome.h"
#include "WindowRelease.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <memory>
#include <optional>
#include <sqlite3.h>

using namespace Qt::StringLiterals;
using StandInCompanion::Switch;

namespace {

// These paths are relative to the test home and become absolute through filePath().
const QString messagesDb = u"Library/Messages/chat.db"_s;
const QString configFile = u".orlune/sync-config.json"_s;
// The stand-in's record of the last "daemon apply".
const QString appliedFile = u"Library/Application Support/orlune-mcp/applied-config.json"_s;

// A Messages-shaped database the probe can read.
void makeReadableDatabase(const TestHome& home) {
    // SQLite creates a database file but not the folder around it. Writing a file and removing it
    // again leaves the folder ready.
    home.write(messagesDb, {});
    QFile::remove(home.filePath(messagesDb));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(home.filePath(messagesDb).toUtf8().constData(), &db), SQLITE_OK);
    // The result is kept and checked only after the close, because a failing QCOMPARE returns at
    // once and would leave the database open.
    const int rc = sqlite3_exec(db,
                                "CREATE TABLE chat (ROWID INTEGER PRIMARY KEY, guid TEXT);"
                                "CREATE TABLE message (ROWID INTEGER PRIMARY KEY, text TEXT, "
                                "date INTEGER);",
                                nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

// What the probe can find at the database's path. Opening a FIFO for reading normally blocks until
// something writes to it, so that case shows whether the probe can get stuck.
enum class Database { readable, unreadable, missing, fifo };

// Must run before the probe it is meant to influence. For "missing" there is nothing to do, since
// a fresh home has no database.
void makeDatabase(const TestHome& home, Database database) {
    switch (database) {
    case Database::readable:
        makeReadableDatabase(home);
        break;
    case Database::unreadable:
        // A folder where the database should be: it exists but cannot be opened.
        QDir().mkpath(home.filePath(messagesDb));
        break;
    case Database::missing:
        break;
    case Database::fifo:
        home.makeFifo(messagesDb);
        break;
    }
}

} // namespace

// The Settings window driven as a user drives it, against the stand-in companion in a fresh
// home: clicks at items' centres, the files it leaves behind, and what the window shows.
class SettingsWindowTest : public QObject {
    Q_OBJECT

private:
    // Declared first because the programs are built from it and the controller works inside it;
    // members are destroyed in the reverse order.
    std::optional<TestHome> home_;
    // The programs the companion's installs name, on PATH, with no user manager to reach.
    std::optional<StandInCompanion::AgentPrograms> programs_;
    // Empty until present() is first called, then kept for the rest of the test, so that a second
    // present() reopens the same window state instead of starting anew.
    std::unique_ptr<SettingsWindowController> controller_;
    // One entry per request the view makes, in the order they were made. Tests clear it after
    // present(), which already adds entries of its own.
    QStringList actions_;
    // Read through a callback whenever the view asks, so changing it has no effect on the window
    // until something makes the view ask again.
    bool keyProvisioned_ = false;

    // Can be null once a closed window has been released, and a later present() may create another
    // one. Tests therefore fetch it anew instead of keeping the pointer.
    QQuickWindow* window() { return controller_->window(); }
    NativeSettingsView* view() { return controller_->view(); }

    // Looks for a shown item first and falls back to any item of that name, so a hidden one can
    // still be found and examined.
    QQuickItem* item(const QString& name) {
        QQuickItem* shownItem = findItem(window()->contentItem(), name, true);
        return shownItem ? shownItem : findItem(window()->contentItem(), name);
    }

    bool shown(const QString& name) {
        QQuickItem* found = item(name);
        // In Qt Quick isVisible() also takes the parents into account, so an item on a tab that is
        // not open counts as not shown.
        return found && found->isVisible();
    }

    QString text(const QString& name) {
        QQuickItem* found = item(name);
        // A missing item gives the same empty string as an item without text. A comparison with
        // QString() therefore does not prove that the item exists.
        return found ? found->property("text").toString() : QString();
    }

    void click(const QString& name) {
        QQuickItem* target = item(name);
        // A failure returns from this helper only; the calling test is marked as failed but goes
        // on with its next line.
        QVERIFY2(target && target->isVisible(), qPrintable(u"not shown: "_s + name));
        // The event goes to the window at this point and not to the item directly, so something
        // lying on top would receive it, and a disabled item does not react.
        const QPointF centre = target->mapToScene(QPointF(target->width(), target->height()) / 2);
        QTest::mouseClick(window(), Qt::LeftButton, {}, centre.toPoint());
    }

    void present() {
        // Only the first call in a test builds the controller; later ones show the window again
        // with the state it kept.
        if (!controller_) {
            NativeSettingsView::Actions actions{
                .openThread = [this] { actions_ << u"thread"_s; },
                .openFdaSettings = [this] { actions_ << u"fda settings"_s; },
                .recheckFda = [this] { actions_ << u"fda status"_s; },
                .menuRebuild = [this] { actions_ << u"menu"_s; },
                .openInBrowser = [this](const QUrl& url) { actions_ << url.toString(); },
                .mcpKeyProvisioned = [this] { return keyProvisioned_; },
            };
            controller_ =
                std::make_unique<SettingsWindowController>(actions, StandInCompanion::candidates());
        }
        // The spy needs the view but not the window, and it has to be connected before present()
        // starts the probe.
        QSignalSpy probed(view(), &NativeSettingsView::recheckFinished);
        controller_->present();
        // The probe runs on the job pool; the window is up before its answer.
        QVERIFY(view()->rechecking());
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(probed.wait(30000));
    }

    // Clicks a control that starts a run and waits for its result.
    void clickAndWaitForRun(const QString& name) {
        // The spy is connected before the click so that even a run that ends quickly is counted.
        QSignalSpy finished(view(), &NativeSettingsView::runFinished);
        click(name);
        QVERIFY(finished.wait(60000));
    }

    bool installed() { return QFile::exists(AppState::daemonPlistPath()); }

private slots:
    // The software renderer works without a graphics card. The choice has to be made before the
    // first Qt Quick window is created, hence once for the whole test class.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // Runs before every test and every data row. The same test object is used throughout, so the
    // recorded actions and the key flag would otherwise carry over from the previous row.
    void init() {
        home_.emplace();
        programs_.emplace(*home_);
        actions_.clear();
        keyProvisioned_ = false;
    }

    void cleanup() {
        // Torn down in reverse order of creation, so the window is gone before the programs and
        // the home it uses. This also runs after a failed test.
        controller_.reset();
        programs_.reset();
        home_.reset();
    }

    // Every text each tab shows can be read from the accessibility bus, the status lines
    // included.
    void everyTextReachesTheAccessibilityBus_data() {
        QTest::addColumn<QString>("tab");
        QTest::addColumn<QString>("sample"); // one text the tab must show

        QTest::newRow("overview") << u"tabOverview"_s << u"Status: not configured"_s;
        QTest::newRow("schedule") << u"tabSchedule"_s << u"Background interval"_s;
        QTest::newRow("advanced") << u"tabAdvanced"_s << u"Check for updates"_s;
    }

    void everyTextReachesTheAccessibilityBus() {
        QFETCH(QString, tab);
        QFETCH(QString, sample);

        present();
        click(tab);
        // Lists the shown texts that cannot be found on the bus; they are joined into the failure
        // message so that it names the culprits.
        const QStringList unread = unreadTexts(window());
        QVERIFY2(unread.isEmpty(), qPrintable(unread.join(u" | "_s)));
        // Without this a tab that showed no text at all would pass the check above.
        QVERIFY(accessibleNames(window()).contains(sample));
    }

    void windowSize() {
        present();
        QCOMPARE(window()->size(), QSize(520, 640));
        QCOMPARE(window()->minimumSize(), QSize(440, 480));
    }

    // A folder and a FIFO in the database's place lead to the same result, denied. Syncing stays
    // on offer there and is withdrawn only when there is no database.
    void diskAccessCard_data() {
        QTest::addColumn<Database>("database");
        QTest::addColumn<FdaStatus>("status");
        QTest::addColumn<QColor>("dot");
        QTest::addColumn<QString>("health");
        QTest::addColumn<bool>("syncOffered");
        QTest::newRow("readable") << Database::readable << FdaStatus::granted << OrluneTheme::ok()
                                  << u"Status: not configured"_s << true;
        QTest::newRow("unreadable")
            << Database::unreadable << FdaStatus::denied << OrluneTheme::err()
            << u"Status: Messages database unreadable"_s << true;
        QTest::newRow("missing") << Database::missing << FdaStatus::noImessage
                                 << OrluneTheme::warn() << u"Status: not configured"_s << false;
        QTest::newRow("fifo") << Database::fifo << FdaStatus::denied << OrluneTheme::err()
                              << u"Status: Messages database unreadable"_s << true;
    }

    // Presenting probes at once, so the card shows the database as it is now, whatever an
    // earlier probe recorded; on this desktop there is no privacy pane, so no "Grant access".
    void diskAccessCard() {
        QFETCH(Database, database);
        QFETCH(FdaStatus, status);
        QFETCH(QColor, dot);
        // An earlier record that claims success. In the three rows that are not readable the probe
        // has to overwrite it, or the status check below would still find access granted.
        home_->write(u".orlune/fda-status.json"_s, R"({"ok":true})");
        makeDatabase(*home_, database);
        // Ten seconds is shorter than the thirty that present() waits for the probe, so a probe
        // stuck on the FIFO is noticed while present() is still waiting.
        const FifoWatchdog watchdog(home_->filePath(messagesDb), std::chrono::seconds(10));
        present();
        QVERIFY2(!watchdog.fired(), "the probe waited on the FIFO");
        // The status is read back from disk, which shows that the probe has saved its answer by
        // the time it reports that it has finished.
        QCOMPARE(FdaChecker::loadPersistedStatus(), status);
        QCOMPARE(item(u"fdaDot"_s)->property("color").value<QColor>(), dot);
        QCOMPARE(text(u"fdaTitle"_s), DiskAccessWording::settingsCard(status).title);
        QVERIFY(shown(u"recheck"_s));
        QVERIFY(!shown(u"grantAccess"_s));
        // One presentation asks for exactly these two things in this order: first the status, then
        // the menu.
        QCOMPARE(actions_, (QStringList{u"fda status"_s, u"menu"_s}));
        QTEST(text(u"healthLine"_s), "health");
        // Without a database "Sync iMessage now" is greyed, under the card that says why, and a
        // click on it starts nothing.
        QFETCH(bool, syncOffered);
        // The button's state follows from the probe, so it can be checked only after present() has
        // waited for the answer.
        QCOMPARE(item(u"syncImessage"_s)->isEnabled(), syncOffered);
        if (!syncOffered) {
            click(u"syncImessage"_s);
            QVERIFY(!view()->syncing());
            QCOMPARE(text(u"statusMessage"_s), QString());
        }
    }

    void recheckFollowsTheDatabase() {
        present();
        // The home is still empty, so the first probe finds no database. It is created afterwards,
        // while the window is open.
        QCOMPARE(view()->fdaStatus(), FdaStatus::noImessage);
        makeReadableDatabase(*home_);
        // Drops the two entries from the first probe; otherwise the comparison below would see
        // four.
        actions_.clear();
        QSignalSpy rechecked(view(), &NativeSettingsView::recheckFinished);
        click(u"recheck"_s);
        QVERIFY(rechecked.wait(30000));
        QCOMPARE(text(u"fdaTitle"_s), DiskAccessWording::settingsCard(FdaStatus::granted).title);
        QCOMPARE(actions_, (QStringList{u"fda status"_s, u"menu"_s}));
    }

    void runOutcome_data() {
        QTest::addColumn<QByteArray>("failing");
        QTest::addColumn<QString>("message");
        QTest::newRow("success") << QByteArray() << u"Done."_s;
        // Names the companion command that is to fail; the empty value in the other row lets them
        // all succeed.
        QTest::newRow("failure") << QByteArray("imessage sync")
                                 << u"orlune-mcp: unable to open database file"_s;
    }

    void runOutcome() {
        QFETCH(QByteArray, failing);
        QFETCH(QString, message);
        // Set before the run starts and kept until the end of the test, so that it covers the
        // whole run.
        const Switch fail("ORLUNE_COMPANION_FAIL_COMMAND", failing);
        makeReadableDatabase(*home_);
        present();
        actions_.clear();
        clickAndWaitForRun(u"syncImessage"_s);
        // Only the beginning is compared, so further text after the error message is accepted.
        QVERIFY2(text(u"statusMessage"_s).startsWith(message),
                 qPrintable(text(u"statusMessage"_s)));
        // The menu is rebuilt after a run whether it succeeded or not.
        QVERIFY(actions_.contains(u"menu"_s));
        if (failing.isEmpty()) {
            QCOMPARE(text(u"lastSyncLine"_s), u"Last iMessage sync: just now"_s);
        }
    }

    void intervalChange_data() {
        QTest::addColumn<bool>("jobInstalled");
        QTest::newRow("job not installed") << false;
        QTest::newRow("job installed") << true;
    }

    // The pick is saved either way; the companion is told only when the job exists.
    void intervalChange() {
        QFETCH(bool, jobInstalled);
        present();
        click(u"tabSchedule"_s);
        if (jobInstalled) {
            // Installing is a run of its own and must have ended before the interval is picked,
            // since the view has to know about the job by then.
            clickAndWaitForRun(u"installBackgroundSync"_s);
            // The label may change a little after the run has ended, so it is polled instead of
            // being read once.
            QTRY_COMPARE(text(u"installBackgroundSyncLabel"_s), u"Background sync installed"_s);
            QVERIFY(!item(u"installBackgroundSync"_s)->isEnabled());
        }
        if (jobInstalled) {
            clickAndWaitForRun(u"interval12h"_s);
            QCOMPARE(text(u"statusMessage"_s), u"Done."_s);
        } else {
            // Without a job no run starts, so waiting for runFinished here would only time out.
            click(u"interval12h"_s);
        }
        QCOMPARE(SyncConfig::load().interval_hours, 12);
        QCOMPARE(view()->intervalIndex(), 4);
        QCOMPARE(QFile::exists(home_->filePath(appliedFile)), jobInstalled);
        if (jobInstalled) {
            // The file must carry the new interval, which shows that the pick was saved before the
            // companion was told about it.
            const QJsonObject applied = QJsonDocument::fromJson(home_->read(appliedFile)).object();
            QCOMPARE(applied.value(u"interval_hours"_s).toInt(), 12);
        } else {
            // No run was started and no message shown, although the file was changed.
            QVERIFY(!view()->syncing());
            QCOMPARE(view()->statusMessage(), QString());
        }
    }

    // A file load() rejects is shown as the defaults but left alone until the user picks.
    void rejectedFileIsNotWritten() {
        const QByteArray rejected =
            R"({"interval_hours":8,"sources":{"imessage":true},"auto_update":false})";
        home_->write(configFile, rejected);
        makeReadableDatabase(*home_);
        present();
        actions_.clear();
        // A run, a change of tab and a close with a reopening are moments at which settings might
        // be written back. The file is compared byte for byte after all of them.
        clickAndWaitForRun(u"syncImessage"_s);
        click(u"tabSchedule"_s);
        window()->close();
        present();
        QCOMPARE(view()->intervalIndex(), 2);
        QCOMPARE(home_->read(configFile), rejected);

        // The user's own pick replaces it with a whole record.
        click(u"source2"_s);
        // The expected record is the defaults plus the one source just clicked, so nothing from
        // the rejected file may be merged into it.
        SyncConfig expected;
        expected.sources.calendar = true;
        QCOMPARE(SyncConfig::load(), expected);
    }

    void failedWriteKeepsTheFile() {
        // A folder at the file's place: the replacing rename fails and the folder stays.
        QDir().mkpath(home_->filePath(configFile));
        present();
        click(u"tabSchedule"_s);
        click(u"interval24h"_s);
        QVERIFY(QFileInfo(home_->filePath(configFile)).isDir());
        // The selection is still at index 2, the one shown for the defaults, so the window does
        // not display a pick that was not saved.
        QCOMPARE(view()->intervalIndex(), 2);
        QVERIFY(text(u"statusMessage"_s).startsWith(u"Could not save"_s));
    }

    // While a run is in flight the source checkboxes ignore clicks and keep showing the file.
    void sourcesIgnoredWhileSyncing() {
        makeReadableDatabase(*home_);
        // Holds the run open for a second and a half, long enough for the clicks below to arrive
        // while it is still in flight.
        const Switch delay("ORLUNE_COMPANION_DELAY_MS", "1500");
        present();
        QSignalSpy finished(view(), &NativeSettingsView::runFinished);
        click(u"syncImessage"_s);
        QVERIFY(view()->syncing());
        click(u"tabSchedule"_s);
        click(u"source1"_s);
        QVERIFY(!view()->syncConfig().sources.browser);
        // The home started without a configuration file, so its absence shows that the ignored
        // click saved nothing.
        QVERIFY(!QFile::exists(home_->filePath(configFile)));
        QVERIFY(!item(u"installBackgroundSync"_s)->isEnabled());
        QVERIFY(finished.wait(60000));

        // The same click on the same box works once the run has ended, which shows that the run
        // was what held it back.
        click(u"source1"_s);
        QVERIFY(SyncConfig::load().sources.browser);
        QVERIFY(item(u"source1"_s)->property("checked").toBool());
    }

    // The first run to end does not clear the flag of one still going.
    void overlappingRuns() {
        makeReadableDatabase(*home_);
        const Switch delay("ORLUNE_COMPANION_DELAY_MS", "3000");
        // Limits the delay to the iMessage sync. The background job, though started second,
        // therefore ends first.
        const Switch slow("ORLUNE_COMPANION_DELAY_COMMAND", "imessage sync");
        present();
        QSignalSpy finished(view(), &NativeSettingsView::runFinished);
        click(u"syncImessage"_s);
        click(u"runBackgroundJob"_s);
        QVERIFY(finished.wait(60000));
        // Exactly one run has ended, so the checks that follow look at the moment between the two
        // results.
        QCOMPARE(finished.count(), 1);
        QVERIFY(view()->syncing());
        // The message of the run that has ended is shown even though the other is still going.
        QCOMPARE(text(u"statusMessage"_s), u"Done."_s);
        QVERIFY(finished.wait(60000));
        QVERIFY(!view()->syncing());
    }

    void stateKeptAfterClosing_data() {
        QTest::addColumn<int>("closedForMs");
        QTest::addColumn<bool>("released");
        // The rows with grace - 1 and grace stand on either side of the limit: one millisecond
        // less keeps the window, the full time releases it.
        const int grace = static_cast<int>(WindowRelease::grace.count());
        QTest::newRow("reopened at once") << 0 << false;
        QTest::newRow("reopened just within the grace") << grace - 1 << false;
        QTest::newRow("reopened after its release") << grace << true;
    }

    // Closing hides the window, and once it has stayed closed a while its window and QML engine
    // are destroyed; either way the tab, the last message and the Connect layer are there again.
    void stateKeptAfterClosing() {
        QFETCH(int, closedForMs);
        QFETCH(bool, released);
        ManualScreenClock clock;
        // Installed before present() builds the controller, so that its timers use this clock. The
        // guard is declared after the clock and therefore restores the default before the clock is
        // destroyed.
        ScreenClock::setCurrent(&clock);
        const auto restoreClock = qScopeGuard([] { ScreenClock::setCurrent(nullptr); });
        const auto closeFor = [&] {
            // These pointers turn null by themselves when the objects are destroyed, so they can
            // be tested afterwards without touching freed memory.
            QPointer<QQuickWindow> closed = window();
            QPointer<QQmlEngine> engine = qobject_cast<QQuickView*>(closed.data())->engine();
            closed->close();
            // The window is waited for before the clock moves, so that the time closed is counted
            // from a window that is already hidden.
            QTRY_VERIFY(!controller_->isVisible());
            clock.advance(std::chrono::milliseconds(closedForMs));
            QCOMPARE(closed.isNull(), released);
            QCOMPARE(engine.isNull(), released);
            QCOMPARE(window() == nullptr, released);
        };
        present();
        click(u"tabAdvanced"_s);
        QVERIFY(text(u"version"_s).startsWith(u'v'));
        clickAndWaitForRun(u"checkForUpdates"_s);
        QCOMPARE(text(u"statusMessage"_s), u"Done."_s);
        click(u"tabOverview"_s);
        click(u"openConnect"_s);
        QVERIFY(shown(u"connectLayer"_s));
        // Differs from the initial 520 by 640 and is above the minimum of 440 by 480, so getting
        // it back shows that the size was remembered.
        window()->resize(500, 600);
        closeFor();
        // A failed check inside the lambda leaves only the lambda, so the test has to stop here
        // itself.
        if (QTest::currentTestFailed()) {
            return;
        }

        present();
        QCOMPARE(window()->size(), QSize(500, 600));
        QVERIFY(shown(u"connectLayer"_s));
        click(u"connectLayerClose"_s);
        QVERIFY(!shown(u"connectLayer"_s));
        // This is the message of the update check made before closing; no other run has taken
        // place since.
        QCOMPARE(text(u"statusMessage"_s), u"Done."_s);
        // The first round closed the window with the Connect layer open, the second closes it on
        // another tab with the layer hidden.
        click(u"tabAdvanced"_s);
        closeFor();
        if (QTest::currentTestFailed()) {
            return;
        }
        present();
        // No tab is clicked after reopening, so this button is visible only if the Advanced tab
        // was restored.
        QVERIFY(shown(u"checkForUpdates"_s));
    }

    // The Connect layer's "load thread" hides it, shows the main window and reloads the screens.
    void connectLoadThread() {
        present();
        click(u"openConnect"_s);
        QSignalSpy refresh(OrluneNotifications::instance(),
                           &OrluneNotifications::orluneRefreshThread);
        // Called on the view directly, since the test is about what follows from the request and
        // not about how it is made.
        view()->connectLoadThread();
        QVERIFY(!shown(u"connectLayer"_s));
        QCOMPARE(refresh.count(), 1);
        QVERIFY(actions_.contains(u"thread"_s));
    }

    void keyLine() {
        present();
        QCOMPARE(text(u"mcpKeyLine"_s), u"MCP key: not set — use Connect"_s);
        keyProvisioned_ = true;
        // The flag alone does not change the line. The notification makes the view ask for the
        // key's state again.
        OrluneNotifications::postMcpKeyProvisioned();
        QCOMPARE(text(u"mcpKeyLine"_s), u"MCP key: provisioned"_s);
        click(u"openThread"_s);
        // Only the last entry is compared, because presenting the window has already added others.
        QCOMPARE(actions_.last(), u"thread"_s);
    }

    void connectorsPage() {
        present();
        click(u"tabAdvanced"_s);
        click(u"openConnectors"_s);
        // The action records the whole address, but only its ending is checked, so the part before
        // the page name is left open.
        QVERIFY2(actions_.last().endsWith(u"/connectors"_s), qPrintable(actions_.last()));
    }
};

QTEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
