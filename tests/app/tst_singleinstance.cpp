#include "SingleInstance.h"
#include "TestHome.h"

#include <QLocalServer>
#include <QSignalSpy>
#include <QtTest>
#include <thread>

using namespace Qt::StringLiterals;

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void secondLaunchForwardsItsArguments() {
        TestHome home;
        const QString socket = home.filePath(u"orlune.sock"_s);
        SingleInstance first(socket);
        QVERIFY(first.claim({}));
        QSignalSpy launched(&first, &SingleInstance::launchedAgain);

        // The second launch blocks while it waits for the running one, so it runs on a thread.
        bool secondGoesOn = true;
        std::thread second([&] {
            SingleInstance again(socket);
            secondGoesOn = again.claim({u"orlune-mcp://provision?key=abc"_s, u"--flag"_s});
        });
        QTRY_COMPARE(launched.size(), 1);
        second.join();
        QVERIFY(!secondGoesOn);
        QCOMPARE(launched.at(0).at(0).toStringList(),
                 (QStringList{u"orlune-mcp://provision?key=abc"_s, u"--flag"_s}));
    }

    // A socket file left by a process that died is replaced, not obeyed.
    void staleSocketIsReplaced() {
        TestHome home;
        const QString socket = home.filePath(u"orlune.sock"_s);
        {
            QLocalServer dead;
            QVERIFY(dead.listen(socket));
            dead.setSocketOptions(QLocalServer::UserAccessOption);
        }
        home.write(u"orlune.sock"_s, "left behind");
        SingleInstance instance(socket);
        QVERIFY(instance.claim({}));
        QSignalSpy launched(&instance, &SingleInstance::launchedAgain);
        std::thread second([&] { SingleInstance(socket).claim({u"again"_s}); });
        QTRY_COMPARE(launched.size(), 1);
        second.join();
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
