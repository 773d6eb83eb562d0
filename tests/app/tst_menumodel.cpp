/*
 * Checks the tray menu as plain data, without showing one. A `MenuInputs` value goes through
 * `MenuModel::build`, and `describe` turns the items into one string each, so a whole menu is
 * compared in one step, order included. Those strings leave out the actions, which a separate test
 * looks up by title. The remaining tests cover what feeds the tray: the header text made from sync
 * times, the inputs read from files in a temporary home, and the icon and tooltip chosen from sync
 * state, access status and health.
 */
#include "AppState.h"
#include "IconState.h"
#include "MenuModel.h"
#include "TestHome.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// "---" for a separator, "(title)" for a disabled line, "title ^k" for an item with a shortcut.
QStringList describe(const QList<MenuItem>& items) {
    QStringList lines;
    for (const MenuItem& item : items) {
        if (item.separator) {
            lines << u"---"_s;
            continue;
        }
        // The parentheses go on before the shortcut is added, so a disabled item with key `t`
        // would read `(title) ^t`.
        QString line = item.enabled ? item.title : u'(' + item.title + u')';
        if (!item.key.isEmpty()) {
            line += u" ^"_s + item.key;
        }
        lines << line;
    }
    return lines;
}

// The defaults describe an up-to-date app on Linux: no update flagged and both versions equal.
// `agents` sets both install flags together; a case that needs only one changes the result
// afterwards. The header is fixed, so the second menu line is the same in every case.
MenuInputs inputs(FdaStatus fda, bool signedIn, bool agents,
                  UpdateInfo update = {false, u"1.4.2"_s, u"1.4.2"_s},
                  DiskAccessWording::Platform platform = DiskAccessWording::Platform::Linux) {
    return {.fda = fda,
            .header = u"No sync yet"_s,
            .update = update,
            .menuAtLoginInstalled = agents,
            .backgroundSyncInstalled = agents,
            .signedIn = signedIn,
            .platform = platform};
}

// The block every expected menu shares. It begins and ends with a separator, so the lists joined
// to it must not add one at the seam. The sync item is at index 1, which the case without a
// database relies on.
const QStringList middle{u"---"_s,
                         u"Sync iMessage Now"_s,
                         u"Run Background Job Now"_s,
                         u"---"_s,
                         u"Open Orlune ^t"_s,
                         u"Connect… ^k"_s,
                         u"Settings… ^,"_s,
                         u"---"_s};

} // namespace

class MenuModelTest : public QObject {
    Q_OBJECT

private slots:
    void menus_data() {
        QTest::addColumn<MenuInputs>("in");
        QTest::addColumn<QStringList>("expected");
        const QStringList installs{u"Install Menu Bar at Login"_s, u"Install Background Sync"_s};
        // Fits only the cases without an update; with one, the version line changes too, so that
        // case spells out its own ending.
        const QStringList tail{u"(v1.4.2 · up to date)"_s, u"Quit Orlune ^q"_s};

        // Without a sign-in, both Sign Out and the separator after it are gone, which leaves a
        // single separator before the version line.
        QTest::newRow("signed out, nothing installed")
            << inputs(FdaStatus::granted, false, false)
            << QStringList{u"(Orlune)"_s, u"(No sync yet)"_s} + middle + installs +
                   QStringList{u"Check for Updates"_s, u"---"_s} + tail;
        // An unknown access status adds no line of its own, the same as a granted one.
        QTest::newRow("signed in, agents installed")
            << inputs(FdaStatus::unknown, true, true)
            << QStringList{u"(Orlune)"_s, u"(No sync yet)"_s} + middle +
                   QStringList{u"Check for Updates"_s, u"---"_s, u"Sign Out"_s, u"---"_s} + tail;
        // Up to three lines come between the header and the shared block, in this order: the
        // access problem, the item that addresses it, and the update offer.
        QTest::newRow("denied, update available")
            << inputs(FdaStatus::denied, true, true, {true, u"1.4.2"_s, u"1.5.0"_s})
            << QStringList{u"(Orlune)"_s, u"(No sync yet)"_s, u"(Messages Database Unreadable)"_s,
                           u"Check Messages Access…"_s, u"Update to v1.5.0…"_s} +
                   middle + QStringList{u"Check for Updates"_s,
                                        u"---"_s,
                                        u"Sign Out"_s,
                                        u"---"_s,
                                        u"(v1.4.2 · v1.5.0 available)"_s,
                                        u"Quit Orlune ^q"_s};
        // Nothing to sync iMessage from: the item is greyed under the line that says why.
        QStringList noSync = middle;
        // Changes a copy, so the shared list keeps its enabled item for the cases that follow.
        noSync[1] = u"(Sync iMessage Now)"_s;
        QTest::newRow("no messages database")
            << inputs(FdaStatus::noImessage, false, true)
            << QStringList{u"(Orlune)"_s, u"(No sync yet)"_s,
                           u"(No Messages Database on This Computer)"_s} +
                   noSync + QStringList{u"Check for Updates"_s, u"---"_s} + tail;
        // Unlike on Linux, the sync item stays enabled here, so the unchanged shared block is
        // expected.
        QTest::newRow("macOS, no iMessage database")
            << inputs(FdaStatus::noImessage, false, true, {false, u"1.4.2"_s, u"1.4.2"_s},
                      DiskAccessWording::Platform::macOS)
            << QStringList{u"(Orlune)"_s, u"(No sync yet)"_s, u"(No iMessage database)"_s} +
                   middle + QStringList{u"Check for Updates"_s, u"---"_s} + tail;
        QTest::newRow("macOS, denied")
            << inputs(FdaStatus::denied, false, true, {false, u"1.4.2"_s, u"1.4.2"_s},
                      DiskAccessWording::Platform::macOS)
            << QStringList{u"(Orlune)"_s, u"(No sync yet)"_s, u"(Needs Full Disk Access)"_s,
                           u"Grant Full Disk Access…"_s} +
                   middle + QStringList{u"Check for Updates"_s, u"---"_s} + tail;
        // The two install items depend on separate flags: with only the menu agent present, the
        // background item must still be offered.
        MenuInputs onlyMenuAgent = inputs(FdaStatus::granted, false, false);
        onlyMenuAgent.menuAtLoginInstalled = true;
        QTest::newRow("only the menu agent installed")
            << onlyMenuAgent
            << QStringList{u"(Orlune)"_s, u"(No sync yet)"_s} + middle +
                   QStringList{u"Install Background Sync"_s, u"Check for Updates"_s, u"---"_s} +
                   tail;
    }

    void menus() {
        QFETCH(MenuInputs, in);
        QFETCH(QStringList, expected);
        const QList<MenuItem> items = MenuModel::build(in);
        QCOMPARE(describe(items), expected);
        for (qsizetype i = 0; i < items.size(); ++i) {
            // Only enabled items act; separators never follow each other.
            QCOMPARE(items[i].enabled, items[i].action != MenuAction::none);
            if (i > 0) {
                QVERIFY(!(items[i].separator && items[i - 1].separator));
            }
        }
    }

    void actions() {
        // These inputs bring every optional item into one menu: denied access gives the access
        // item, missing agents give both installs, the sign-in gives Sign Out, and the update from
        // 1 to 2 gives `Update to v2…`.
        const QList<MenuItem> items =
            MenuModel::build(inputs(FdaStatus::denied, true, false, {true, u"1"_s, u"2"_s}));
        QHash<QString, MenuAction> byTitle;
        for (const MenuItem& item : items) {
            byTitle.insert(item.title, item.action);
        }
        QCOMPARE(byTitle.value(u"Check Messages Access…"_s), MenuAction::openFdaFromMenu);
        QCOMPARE(byTitle.value(u"Update to v2…"_s), MenuAction::installUpdate);
        QCOMPARE(byTitle.value(u"Sync iMessage Now"_s), MenuAction::syncImessage);
        QCOMPARE(byTitle.value(u"Run Background Job Now"_s), MenuAction::kickDaemon);
        QCOMPARE(byTitle.value(u"Open Orlune"_s), MenuAction::openThread);
        QCOMPARE(byTitle.value(u"Connect…"_s), MenuAction::openConnect);
        QCOMPARE(byTitle.value(u"Settings…"_s), MenuAction::openPreferencesFromMenu);
        QCOMPARE(byTitle.value(u"Install Menu Bar at Login"_s), MenuAction::installMenu);
        QCOMPARE(byTitle.value(u"Install Background Sync"_s), MenuAction::installDaemon);
        QCOMPARE(byTitle.value(u"Check for Updates"_s), MenuAction::checkUpdates);
        QCOMPARE(byTitle.value(u"Sign Out"_s), MenuAction::signOut);
        QCOMPARE(byTitle.value(u"Quit Orlune"_s), MenuAction::quitApp);
    }

    // A negative number of minutes means that no such sync ever happened.
    void header_data() {
        QTest::addColumn<qint64>("imessageMinutesAgo");
        QTest::addColumn<qint64>("backgroundMinutesAgo");
        QTest::addColumn<bool>("agent");
        QTest::addColumn<QString>("expected");
        // Hours are rounded down, so 90 minutes read as 1h. The newer background run is not
        // mentioned.
        QTest::newRow("imessage 90 min ago")
            << 90LL << 10LL << false << u"Last iMessage sync 1h ago"_s;
        // An iMessage sync is preferred even when the background run is more recent, here 5
        // minutes against 1.
        QTest::newRow("imessage wins, agent")
            << 5LL << 1LL << true << u"Last iMessage sync 5m ago · background on"_s;
        QTest::newRow("background only")
            << -1LL << 150LL << true << u"Last background run 2h ago · background on"_s;
        QTest::newRow("nothing") << -1LL << -1LL << false << u"No sync yet"_s;
        // The suffix depends on the agent alone, so it appears even when nothing has run yet.
        QTest::newRow("nothing, agent") << -1LL << -1LL << true << u"No sync yet · background on"_s;
    }

    void header() {
        QFETCH(qint64, imessageMinutesAgo);
        QFETCH(qint64, backgroundMinutesAgo);
        QFETCH(bool, agent);
        QFETCH(QString, expected);
        // A fixed time handed to the function keeps the ages exact, whatever the real clock says.
        const QDateTime now = QDateTime::fromString(u"2025-03-01T12:00:00Z"_s, Qt::ISODate);
        auto ago = [&](qint64 minutes) -> std::optional<QDateTime> {
            if (minutes < 0) {
                return std::nullopt;
            }
            return now.addSecs(-minutes * 60);
        };
        QCOMPARE(MenuModel::statusHeaderTitle(ago(imessageMinutesAgo), ago(backgroundMinutesAgo),
                                              agent, now),
                 expected);
    }

    void inputsFromFiles() {
        TestHome home;
        // `readInputs` is given no time, so the age is measured against the real clock. 330
        // seconds is five and a half minutes, which still reads as 5m if the test takes almost 30
        // seconds to get there.
        const QString fiveMinutesAgo =
            QDateTime::currentDateTimeUtc().addSecs(-330).toString(Qt::ISODateWithMs);
        home.write(u".orlune/imessage-state.json"_s,
                   "{\"last_sync_at\":\"" + fiveMinutesAgo.toUtf8() + "\"}");
        // `touch` is given a path relative to the home, so the full agent path is converted first.
        // The file's presence is what counts as installed; no unit text is written to it.
        home.touch(QDir(home.path()).relativeFilePath(AppState::daemonPlistPath()));
        home.write(u".orlune/update-available.json"_s,
                   R"({"current":"1.4.2","latest":"1.5.0","update_available":true})");
        const MenuInputs in = MenuModel::readInputs(FdaStatus::granted, true);
        QCOMPARE(in.header, u"Last iMessage sync 5m ago · background on"_s);
        QVERIFY(in.backgroundSyncInstalled);
        QVERIFY(!in.menuAtLoginInstalled);
        QCOMPARE(in.update, (UpdateInfo{true, u"1.4.2"_s, u"1.5.0"_s}));
    }

    void iconStates_data() {
        QTest::addColumn<bool>("syncing");
        QTest::addColumn<FdaStatus>("fda");
        QTest::addColumn<QString>("health");
        QTest::addColumn<IconState>("state");
        QTest::addColumn<QString>("toolTip");
        // The order of precedence: a running sync hides both denied access and a failed health
        // state.
        QTest::newRow("syncing beats denied") << true << FdaStatus::denied << u"imessage_failed"_s
                                              << IconState::syncing << u"Orlune — syncing"_s;
        QTest::newRow("denied") << false << FdaStatus::denied << u"needs_full_disk_access"_s
                                << IconState::needsFullDiskAccess
                                << u"Orlune — cannot read Messages"_s;
        QTest::newRow("imessage failed") << false << FdaStatus::granted << u"imessage_failed"_s
                                         << IconState::syncFailed << u"Orlune — sync failed"_s;
        QTest::newRow("partial failure") << false << FdaStatus::noImessage << u"partial_failure"_s
                                         << IconState::syncFailed << u"Orlune — sync failed"_s;
        // A missing database is no failure by itself: with health `waiting` the icon stays normal,
        // while the case above shows a failed health state still coming through.
        QTest::newRow("no messages database is not orange")
            << false << FdaStatus::noImessage << u"waiting"_s << IconState::normal << u"Orlune"_s;
        QTest::newRow("ok") << false << FdaStatus::granted << u"ok"_s << IconState::normal
                            << u"Orlune"_s;
    }

    void iconStates() {
        QFETCH(bool, syncing);
        QFETCH(FdaStatus, fda);
        QFETCH(QString, health);
        QFETCH(IconState, state);
        QFETCH(QString, toolTip);
        QCOMPARE(iconStateFor(syncing, fda, health), state);
        // The tooltip is taken from the expected state, not the computed one, so each function is
        // checked on its own.
        QCOMPARE(toolTipFor(state), toolTip);
    }
};

QTEST_GUILESS_MAIN(MenuModelTest)
#include "tst_menumodel.moc"
