/*
 * Checks the texts and offer flags that DiskAccessWording gives for each FdaStatus on macOS and
 * Linux. One sweep gathers the Linux texts and searches them for macOS terms, while the other
 * tests compare exact strings. Most of those are data-driven pairs: the slot ending in _data fills
 * a table, and Qt then runs the slot of the same name once per row. The platform is an argument
 * throughout, so both sets of wording are tested on whichever system runs the program.
 */
#include "DiskAccessWording.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using DiskAccessWording::Platform;

class DiskAccessWordingTest : public QObject {
    Q_OBJECT

private:
    // Sits outside the private slots, because Qt would otherwise treat it as a test. It yields 47
    // texts: six that do not depend on the status, ten for each of the four statuses, and one
    // health line. A new text is covered by the sweep only once it is added here.
    static QStringList everyText(Platform platform) {
        QStringList texts{DiskAccessWording::menuFixItem(platform),
                          DiskAccessWording::unreadableTooltip(platform),
                          DiskAccessWording::fixNotificationTitle(platform),
                          DiskAccessWording::fixNotificationBody(platform),
                          DiskAccessWording::backgroundInstalledBody(platform),
                          DiskAccessWording::settingsSection(platform)};
        // The statuses are spelled out, so a new enum value has to be added to this list and to
        // the one in the sweep below.
        for (FdaStatus status :
             {FdaStatus::unknown, FdaStatus::granted, FdaStatus::denied, FdaStatus::noImessage}) {
            const auto card = DiskAccessWording::settingsCard(status, platform);
            const auto connect = DiskAccessWording::connectTexts(status, platform);
            texts << DiskAccessWording::menuStatusLine(status, platform) << card.title
                  << card.description << DiskAccessWording::readEmptyState(status, platform)
                  << connect.rowTitle << connect.detail << connect.imessageBlocked
                  << connect.backgroundPending << connect.fixButton
                  << DiskAccessWording::connectBackgroundInstalled(status, 4, platform);
        }
        // This health code is the one to sweep, since its macOS line is the code itself in words,
        // "needs full disk access", and Linux has to replace it.
        texts << DiskAccessWording::settingsHealthLine(u"needs_full_disk_access"_s, platform);
        return texts;
    }

private slots:
    void noLinuxTextAsksForFullDiskAccess() {
        for (const QString& text : everyText(Platform::Linux)) {
            // Ignores case because the macOS texts use the phrase both capitalised and in lower
            // case. The text itself is the failure message, which tells which of the many strings
            // is at fault.
            QVERIFY2(!text.contains(u"Full Disk Access"_s, Qt::CaseInsensitive), qPrintable(text));
            QVERIFY2(!text.contains(u"System Settings"_s), qPrintable(text));
            QVERIFY2(!text.contains(u"FDA"_s), qPrintable(text));
        }
        // Whether the card offers a grant is a flag and not a text, so the sweep above cannot see
        // it.
        for (FdaStatus status :
             {FdaStatus::unknown, FdaStatus::granted, FdaStatus::denied, FdaStatus::noImessage}) {
            QVERIFY(!DiskAccessWording::settingsCard(status, Platform::Linux).offersGrant);
        }
    }

    // Column names have to match the names fetched in the test slot, and each row's values have to
    // follow the order of the columns.
    void readEmptyState_data() {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<FdaStatus>("status");
        QTest::addColumn<QString>("text");
        // These three texts are shared between rows. Granted reads the same on both platforms; on
        // macOS the other three statuses all lead to the grant text, while Linux has a separate
        // text for each.
        const QString ready = u"Cards are ready on the server. Tap Load Thread or open Connect."_s;
        const QString grant = u"Grant Full Disk Access in Settings so iMessage can sync."_s;
        const QString absent =
            u"The Messages database is not on this computer, so iMessage does "
            u"not sync from here. Tap Load Thread for the cards on the server."_s;
        QTest::newRow("mac, granted") << Platform::macOS << FdaStatus::granted << ready;
        QTest::newRow("mac, denied") << Platform::macOS << FdaStatus::denied << grant;
        // A missing database still asks for the grant on macOS, whereas the same status on Linux
        // says that iMessage does not sync from this computer.
        QTest::newRow("mac, no database") << Platform::macOS << FdaStatus::noImessage << grant;
        QTest::newRow("mac, unknown") << Platform::macOS << FdaStatus::unknown << grant;
        QTest::newRow("linux, granted") << Platform::Linux << FdaStatus::granted << ready;
        QTest::newRow("linux, no database") << Platform::Linux << FdaStatus::noImessage << absent;
        QTest::newRow("linux, not probed yet")
            << Platform::Linux << FdaStatus::unknown
            << u"Checking for Messages… Tap Load Thread for the cards on the server."_s;
        QTest::newRow("linux, unreadable")
            << Platform::Linux << FdaStatus::denied
            << u"The Messages database on this computer cannot be read, so iMessage cannot sync. "
               u"See Settings."_s;
    }

    void readEmptyState() {
        QFETCH(Platform, platform);
        QFETCH(FdaStatus, status);
        QFETCH(QString, text);
        QCOMPARE(DiskAccessWording::readEmptyState(status, platform), text);
    }

    // What each surface says at each status: the menu, Settings' card and the Connect sheet's
    // rows. macOS keeps its Full Disk Access wording; Linux never makes the database a
    // prerequisite of what works without it.
    void eachSurface_data() {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<FdaStatus>("status");
        // Menu: the status line, and whether "Sync iMessage Now" is offered.
        QTest::addColumn<QString>("menuLine");
        // False in just one row, Linux without a database. macOS keeps offering the sync at every
        // status, even when it reports no database.
        QTest::addColumn<bool>("menuSync");
        QTest::addColumn<QString>("cardTitle");
        // Connect: the database row, the iMessage row while not granted, the background sync
        // row while not installed, and whether its install is offered.
        QTest::addColumn<QString>("connectDetail");
        QTest::addColumn<QString>("imessageRow");
        QTest::addColumn<QString>("backgroundRow");
        QTest::addColumn<bool>("offersInstall");

        // Returns the row by reference because Qt's row type cannot be copied, and so that the
        // values streamed after the call land in the same row. Platform and status are filled in
        // here, leaving seven values per row. Qt checks their types but not their meaning, so two
        // swapped strings would go unnoticed until the comparison.
        const auto row = [](const char* name, Platform platform, FdaStatus status) -> auto& {
            return QTest::newRow(name) << platform << status;
        };
        // An empty menu line means there is no problem to show. While the status is unknown, macOS
        // holds back the background install, but Linux already offers it.
        row("mac, unknown", Platform::macOS, FdaStatus::unknown)
            << QString() << true << u"Checking access…"_s << u"checking…"_s << u"needs FDA"_s
            << u"needs FDA first"_s << false;
        // The iMessage row still says "needs FDA" here: the text is the same at every macOS
        // status, since it is shown only while access is not granted.
        row("mac, granted", Platform::macOS, FdaStatus::granted)
            << QString() << true << u"Full Disk Access granted"_s << u"granted"_s << u"needs FDA"_s
            << u"recommended"_s << true;
        row("mac, denied", Platform::macOS, FdaStatus::denied)
            << u"Needs Full Disk Access"_s << true << u"Needs Full Disk Access"_s
            << u"needs access"_s << u"needs FDA"_s << u"needs FDA first"_s << false;
        row("mac, no database", Platform::macOS, FdaStatus::noImessage)
            << u"No iMessage database"_s << true << u"No iMessage database"_s << u"no Messages db"_s
            << u"needs FDA"_s << u"needs FDA first"_s << false;
        row("linux, unknown", Platform::Linux, FdaStatus::unknown)
            << QString() << true << u"Checking for Messages…"_s << u"checking…"_s << u"checking…"_s
            << u"recommended"_s << true;
        row("linux, granted", Platform::Linux, FdaStatus::granted)
            << QString() << true << u"Messages database readable"_s << u"readable"_s
            << u"needs the database"_s << u"recommended"_s << true;
        // An unreadable database changes the wording on Linux but withdraws nothing: both the sync
        // and the background install stay on offer.
        row("linux, denied", Platform::Linux, FdaStatus::denied)
            << u"Messages Database Unreadable"_s << true << u"Messages database unreadable"_s
            << u"unreadable"_s << u"needs the database"_s << u"recommended"_s << true;
        row("linux, no database", Platform::Linux, FdaStatus::noImessage)
            << u"No Messages Database on This Computer"_s << false << u"No Messages database"_s
            << u"not on this computer"_s << u"needs the database"_s << u"recommended"_s << true;
    }

    // Only the inputs are fetched by hand. QTEST looks up the expected value itself, by the column
    // name in its second argument.
    void eachSurface() {
        QFETCH(Platform, platform);
        QFETCH(FdaStatus, status);
        QTEST(DiskAccessWording::menuStatusLine(status, platform), "menuLine");
        QTEST(DiskAccessWording::offersImessageSync(status, platform), "menuSync");
        QTEST(DiskAccessWording::settingsCard(status, platform).title, "cardTitle");
        const auto connect = DiskAccessWording::connectTexts(status, platform);
        QTEST(connect.detail, "connectDetail");
        QTEST(connect.imessageBlocked, "imessageRow");
        QTEST(connect.backgroundPending, "backgroundRow");
        QTEST(connect.offersBackgroundInstall, "offersInstall");
    }

    void settingsHealthLine_data() {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<QString>("health");
        QTest::addColumn<QString>("line");
        QTest::newRow("mac, denied") << Platform::macOS << u"needs_full_disk_access"_s
                                     << u"Status: needs full disk access"_s;
        QTest::newRow("linux, unreadable") << Platform::Linux << u"needs_full_disk_access"_s
                                           << u"Status: Messages database unreadable"_s;
        // Codes without special Linux wording appear with underscores turned into spaces, so
        // not_configured becomes "not configured".
        QTest::newRow("linux, other codes as on mac")
            << Platform::Linux << u"not_configured"_s << u"Status: not configured"_s;
    }

    void settingsHealthLine() {
        QFETCH(Platform, platform);
        QFETCH(QString, health);
        QTEST(DiskAccessWording::settingsHealthLine(health, platform), "line");
    }

    // The message after Connect installed background sync names the schedule the Linux timer
    // keeps, and mentions iMessage only where there is a database to sync.
    void connectBackgroundInstalled_data() {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<FdaStatus>("status");
        QTest::addColumn<int>("hours");
        QTest::addColumn<QString>("message");
        // The hours are passed here too, but the macOS message does not mention them.
        QTest::newRow("mac")
            << Platform::macOS << FdaStatus::granted << 4
            << u"Background sync runs every few minutes. iMessage stays fresh without manual "
               u"sync."_s;
        QTest::newRow("linux, readable database")
            << Platform::Linux << FdaStatus::granted << 4
            << u"Background sync runs every 4h, the first time 4h from now. iMessage stays "
               u"fresh without manual sync."_s;
        // Uses 12 where the other rows use 4, so a number fixed in the text would fail. The figure
        // appears twice, as the interval and as the delay before the first run.
        QTest::newRow("linux, no database, 12 hours")
            << Platform::Linux << FdaStatus::noImessage << 12
            << u"Background sync runs every 12h, the first time 12h from now. Choose what it "
               u"collects in Settings → Schedule."_s;
    }

    void connectBackgroundInstalled() {
        QFETCH(Platform, platform);
        QFETCH(FdaStatus, status);
        QFETCH(int, hours);
        QTEST(DiskAccessWording::connectBackgroundInstalled(status, hours, platform), "message");
    }

    // The macOS counterpart of the Linux sweep: the grant is offered when access is denied and
    // withdrawn once it is granted. The last two checks pin down that a status with nothing to
    // report gives an empty line.
    void macKeepsItsGrantPath() {
        QCOMPARE(DiskAccessWording::menuStatusLine(FdaStatus::denied, Platform::macOS),
                 u"Needs Full Disk Access"_s);
        QCOMPARE(DiskAccessWording::menuFixItem(Platform::macOS), u"Grant Full Disk Access…"_s);
        QVERIFY(DiskAccessWording::settingsCard(FdaStatus::denied, Platform::macOS).offersGrant);
        QVERIFY(!DiskAccessWording::settingsCard(FdaStatus::granted, Platform::macOS).offersGrant);
        QVERIFY(DiskAccessWording::menuStatusLine(FdaStatus::granted, Platform::macOS).isEmpty());
        QVERIFY(DiskAccessWording::menuStatusLine(FdaStatus::unknown, Platform::Linux).isEmpty());
    }
};

QTEST_GUILESS_MAIN(DiskAccessWordingTest)
#include "tst_diskaccesswording.moc"
