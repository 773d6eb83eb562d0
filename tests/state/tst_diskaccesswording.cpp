#include "DiskAccessWording.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using DiskAccessWording::Platform;

class DiskAccessWordingTest : public QObject {
    Q_OBJECT

private:
    static QStringList everyText(Platform platform) {
        QStringList texts{DiskAccessWording::menuFixItem(platform),
                          DiskAccessWording::unreadableTooltip(platform),
                          DiskAccessWording::fixNotificationTitle(platform),
                          DiskAccessWording::fixNotificationBody(platform),
                          DiskAccessWording::backgroundInstalledBody(platform),
                          DiskAccessWording::settingsSection(platform)};
        for (FdaStatus status :
             {FdaStatus::unknown, FdaStatus::granted, FdaStatus::denied, FdaStatus::noImessage}) {
            const auto card = DiskAccessWording::settingsCard(status, platform);
            const auto connect = DiskAccessWording::connectTexts(status, platform);
            texts << DiskAccessWording::menuStatusLine(status, platform) << card.title
                  << card.description << DiskAccessWording::readEmptyState(status, platform)
                  << connect.rowTitle << connect.detail << connect.imessageBlocked
                  << connect.backgroundBlocked << connect.fixButton;
        }
        return texts;
    }

private slots:
    void noLinuxTextAsksForFullDiskAccess() {
        for (const QString& text : everyText(Platform::Linux)) {
            QVERIFY2(!text.contains(u"Full Disk Access"_s, Qt::CaseInsensitive), qPrintable(text));
            QVERIFY2(!text.contains(u"System Settings"_s), qPrintable(text));
            QVERIFY2(!text.contains(u"FDA"_s), qPrintable(text));
        }
        for (FdaStatus status :
             {FdaStatus::unknown, FdaStatus::granted, FdaStatus::denied, FdaStatus::noImessage}) {
            QVERIFY(!DiskAccessWording::settingsCard(status, Platform::Linux).offersGrant);
        }
    }

    void readEmptyState_data() {
        QTest::addColumn<Platform>("platform");
        QTest::addColumn<FdaStatus>("status");
        QTest::addColumn<QString>("text");
        const QString ready = u"Cards are ready on the server. Tap Load Thread or open Connect."_s;
        const QString grant = u"Grant Full Disk Access in Settings so iMessage can sync."_s;
        const QString absent =
            u"The Messages database is not on this computer, so iMessage does "
            u"not sync from here. Tap Load Thread for the cards on the server."_s;
        QTest::newRow("mac, granted") << Platform::macOS << FdaStatus::granted << ready;
        QTest::newRow("mac, denied") << Platform::macOS << FdaStatus::denied << grant;
        QTest::newRow("mac, no database") << Platform::macOS << FdaStatus::noImessage << grant;
        QTest::newRow("mac, unknown") << Platform::macOS << FdaStatus::unknown << grant;
        QTest::newRow("linux, granted") << Platform::Linux << FdaStatus::granted << ready;
        QTest::newRow("linux, no database") << Platform::Linux << FdaStatus::noImessage << absent;
        QTest::newRow("linux, not probed yet") << Platform::Linux << FdaStatus::unknown << absent;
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
