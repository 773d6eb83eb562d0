// The sheet's background-sync install through the real probe: the stand-in companion runs on the
// job pool and writes (or does not write) the agent in a temporary home.
#include "AppState.h"
#include "BackgroundJobs.h"
#include "ConnectSheetView.h"
#include "LocalConnectProbe.h"
#include "ScriptedConnect.h"
#include "StandInCompanion.h"
#include "TestHome.h"

#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;
using StandInCompanion::Switch;

// Each test works in its own TestHome, declared first so that it outlives the programs, switches
// and probe that use it.
class ConnectInstallTest : public QObject {
    Q_OBJECT

private slots:
    void backgroundSync_data() {
        QTest::addColumn<QByteArray>("fdaFile");
        QTest::addColumn<FdaStatus>("status");
        QTest::addColumn<QByteArray>("switchName");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<QString>("message");
        const QByteArray readable = R"({"ok":true})";
        QTest::newRow("the companion installs the agent")
            << readable << FdaStatus::granted << QByteArray() << true
            << u"Background sync runs every 12h, the first time 12h from now. iMessage stays "
               u"fresh without manual sync."_s;
        QTest::newRow("no Messages database")
            << QByteArray(R"({"ok":false,"error":"no_imessage"})") << FdaStatus::noImessage
            << QByteArray() << true
            << u"Background sync runs every 12h, the first time 12h from now. Choose what it "
               u"collects in Settings → Schedule."_s;
        QTest::newRow("the companion fails")
            << readable << FdaStatus::granted << QByteArray("ORLUNE_COMPANION_FAIL_COMMAND")
            << false << u"orlune-mcp daemon install: failed"_s;
        // A successful exit is not enough: the agent itself must be found before the sheet reports
        // an install.
        QTest::newRow("the companion ends well but writes no agent")
            << readable << FdaStatus::granted << QByteArray("ORLUNE_COMPANION_SKIP_COMMAND")
            << false << u"orlune-mcp finished, but background sync is not installed."_s;
    }

    void backgroundSync() {
        QFETCH(QByteArray, fdaFile);
        QFETCH(FdaStatus, status);
        QFETCH(QByteArray, switchName);
        QFETCH(bool, installed);
        TestHome home;
        const StandInCompanion::AgentPrograms programs(home);
        home.write(u".orlune/fda-status.json"_s, fdaFile);
        // The message names the interval the companion's timer was written with.
        home.write(u".orlune/sync-config.json"_s,
                   R"({"interval_hours":12,"sources":{"imessage":true,"browser":true,)"
                   R"("calendar":false,"claude_desktop":false,"shell_history":false},)"
                   R"("auto_update":false})");
        // Held outside the if so that the switch stays in force until the test ends, not just to
        // the closing brace.
        std::optional<Switch> outcome;
        if (!switchName.isEmpty()) {
            outcome.emplace(switchName.constData(), "daemon install");
        }
        // Nothing answers this client, so the requests it receives stay pending and the outcome
        // rests on the probe alone.
        auto client = std::make_shared<ScriptedConnectClient>();
        ConnectSheetView view({std::make_shared<LocalConnectProbe>(StandInCompanion::candidates()),
                               client,
                               {},
                               false});
        // No QML engine creates the view here, so the call an engine would make is made by hand,
        // after the files above are in place.
        view.componentComplete();
        QTRY_COMPARE(view.fdaStatus(), status);
        QVERIFY(!view.backgroundSyncInstalled());

        view.activate(u"installBackgroundSync"_s);
        // The flag must be up as soon as activate() returns, so it is checked without waiting. It
        // drops again when the run ends, and only then are the message and the installed state
        // final.
        QVERIFY(view.installingBackgroundSync());
        QTRY_VERIFY_WITH_TIMEOUT(!view.installingBackgroundSync(), 30000);
        QTEST(view.backgroundSyncMessage(), "message");
        QCOMPARE(view.backgroundSyncInstalled(), installed);
        // The view and the shared application state have to agree, after a failure as well as a
        // success.
        QCOMPARE(AppState::backgroundSyncInstalled(), installed);
    }

    // An install that ends after its sheet has gone still installs, but its outcome reaches
    // nobody: the probe drops it rather than call into the sheet that asked.
    void outcomeAfterTheSheetWentIsDropped_data() {
        QTest::addColumn<bool>("handler");
        QTest::newRow("background sync") << false;
        QTest::newRow("link handler") << true;
    }

    void outcomeAfterTheSheetWentIsDropped() {
        QFETCH(bool, handler);
        const ConnectInstall what =
            handler ? ConnectInstall::handler : ConnectInstall::backgroundSync;
        TestHome home;
        const StandInCompanion::AgentPrograms programs(home);
        // The 300 ms delay keeps the companion busy while the owner is destroyed, so the outcome
        // comes after the owner has gone.
        const Switch slow("ORLUNE_COMPANION_DELAY_MS", "300");
        LocalConnectProbe probe(StandInCompanion::candidates());
        int outcomes = 0;
        auto owner = std::make_unique<QObject>();
        probe.install(owner.get(), what, [&outcomes](const InstallOutcome&) { ++outcomes; });
        owner.reset();
        QVERIFY(BackgroundJobs::pool().waitForDone(30000));
        // waitForDone() blocks without running the event loop, so an outcome posted to this thread
        // would still be queued. Delivering it now gives a wrong call the chance to be counted;
        // without this, zero would prove little.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(outcomes, 0);
        // The work itself is not cancelled with its owner: the background sync row ends installed,
        // while the link handler row leaves background sync alone.
        QCOMPARE(AppState::backgroundSyncInstalled(), !handler);
    }
};

QTEST_GUILESS_MAIN(ConnectInstallTest)
#include "tst_connectinstall.moc"
