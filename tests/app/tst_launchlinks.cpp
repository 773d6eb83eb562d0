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
};

QTEST_GUILESS_MAIN(LaunchLinksTest)
#include "tst_launchlinks.moc"
