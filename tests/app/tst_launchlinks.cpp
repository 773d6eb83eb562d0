// A link given to a second launch travels to the running app and is handled there.
#include "McpKey.h"
#include "McpURLHandler.h"
#include "SingleInstance.h"
#include "StandInCompanion.h"
#include "TestHome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

class LaunchLinksTest : public QObject {
    Q_OBJECT

private slots:
    void secondLaunchLinksAreHandledByTheRunningApp() {
        TestHome home;
        SingleInstance running(home.path());
        QVERIFY(running.claim({}));

        QStringList handled;
        QList<QStringList> notifications;
        int provisioned = 0;
        connect(&running, &SingleInstance::launchedAgain, this, [&](const QStringList& arguments) {
            for (const QString& argument : arguments) {
                const QUrl url(argument);
                handled << url.toString();
                McpURLHandler::handle(
                    url,
                    [&notifications](const QString& title, const QString& body) {
                        notifications << QStringList{title, body};
                    },
                    {.keyProvisioned = [&provisioned] { ++provisioned; }},
                    StandInCompanion::candidates());
            }
        });

        const QString prefix = McpKey::prefix();
        const QStringList links{u"orlune-mcp://connect?key="_s + prefix + u"Hidden1"_s,
                                u"ORLUNE-MCP://provision?key="_s + prefix + u"Second2"_s};
        QProcess second;
        second.start(QStringLiteral(LAUNCH_PATH), QStringList{home.path(), u"0"_s} + links);
        // The second launch blocks until the running app took its arguments, and this thread
        // answers it, so wait for it while the event loop runs.
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
        QCOMPARE(QString::fromUtf8(second.readAllStandardOutput()).trimmed(), u"forwarded"_s);

        QTRY_COMPARE_WITH_TIMEOUT(provisioned, 1, 30000);
        QCOMPARE(handled, (QStringList{u"orlune-mcp://connect?key="_s + prefix + u"Hidden1"_s,
                                       u"orlune-mcp://provision?key="_s + prefix + u"Second2"_s}));
        QCOMPARE(
            notifications,
            (QList<QStringList>{
                {u"Unknown orlune-mcp link"_s, u"orlune-mcp://connect?key="_s + prefix + u"…"_s},
                {u"MCP key saved"_s, u"Cursor can use Orlune without copying the key."_s}}));
        const QJsonObject token =
            QJsonDocument::fromJson(home.read(u".config/orlune-mcp/token"_s)).object();
        QCOMPARE(token.value(u"key"_s).toString(), prefix + u"Second2"_s);
    }

    // A link carries a key, and any local account can read a process's command line. Neither
    // the launch that becomes the app nor one that hands its link on shows it there, while the
    // link itself still arrives.
    void linksLeaveTheCommandLine() {
        TestHome home;
        const QString key = McpKey::prefix() + u"OnNoCommandLine"_s;
        const QString first = u"orlune-mcp://provision?key="_s + key;
        const QString second = u" ORLUNE-MCP://provision?key="_s + key + u"%202"_s;
        const auto shown = [](QByteArray cmdline) {
            return QString::fromLocal8Bit(cmdline.replace('\0', ' ')).simplified();
        };

        QProcess owner;
        owner.start(QStringLiteral(LAUNCH_PATH), {home.path(), u"1"_s, first, u"--flag"_s});
        QTRY_VERIFY_WITH_TIMEOUT(owner.canReadLine(), 30000);
        QCOMPARE(owner.readLine().trimmed(), QByteArray("owner"));
        // As ps shows it to everyone.
        QFile cmdline(u"/proc/%1/cmdline"_s.arg(owner.processId()));
        QVERIFY(cmdline.open(QIODevice::ReadOnly));
        QCOMPARE(shown(cmdline.readAll()),
                 QStringLiteral(LAUNCH_PATH) + u' ' + home.path() + u" 1 --flag"_s);
        QTRY_VERIFY_WITH_TIMEOUT(owner.canReadLine(), 30000);
        QCOMPARE(owner.readLine().trimmed(), (u"own "_s + first).toUtf8());

        QProcess again;
        again.start(QStringLiteral(LAUNCH_PATH), {home.path(), u"0"_s, second});
        QVERIFY(again.waitForFinished(30000));
        QCOMPARE(again.readAllStandardOutput().trimmed(), QByteArray("forwarded"));
        QCOMPARE(QString::fromLocal8Bit(again.readAllStandardError()).trimmed(),
                 u"cmdline "_s + QStringLiteral(LAUNCH_PATH) + u' ' + home.path() + u" 0"_s);

        QVERIFY(owner.waitForFinished(30000));
        QCOMPARE(owner.readAllStandardOutput().trimmed(), (u"got "_s + second).toUtf8());
        QVERIFY(!owner.readAllStandardError().contains(key.toUtf8()));
    }
};

QTEST_GUILESS_MAIN(LaunchLinksTest)
#include "tst_launchlinks.moc"
