#include "SingleInstance.h"
#include "TestHome.h"

#include <QDataStream>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <array>
#include <atomic>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

constexpr uid_t nobody = 65534;

// Sets an environment variable for the life of the object (unset when `value` is null).
class EnvSwitch {
public:
    EnvSwitch(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        value.isNull() ? qunsetenv(name) : qputenv(name, value);
    }
    ~EnvSwitch() { had_ ? qputenv(name_, previous_) : qunsetenv(name_); }

private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};

// Connects to `path` as another user, sends one launch message and reports whether it was
// acknowledged. Runs in a forked child, so it uses plain system calls only.
bool sendAsNobody(const QByteArray& path, const QByteArray& message) {
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(nobody) != 0 || setuid(nobody) != 0) {
            _exit(3);
        }
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            _exit(2);
        }
        if (write(fd, message.constData(), size_t(message.size())) != message.size()) {
            _exit(2);
        }
        pollfd answer{fd, POLLIN, 0};
        char ack = 0;
        _exit(poll(&answer, 1, 2000) == 1 && read(fd, &ack, 1) == 1 && ack == 'k' ? 0 : 1);
    }
    int status = 0;
    // The running instance answers from this thread's event loop.
    while (waitpid(child, &status, WNOHANG) == 0) {
        QTest::qWait(20);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

class SingleInstanceTest : public QObject {
    Q_OBJECT

private slots:
    void secondLaunchForwardsItsArguments() {
        TestHome home;
        SingleInstance first(home.path());
        QVERIFY(first.claim({}));
        QSignalSpy launched(&first, &SingleInstance::launchedAgain);

        // The second launch blocks while it waits for the running one, so it runs on a thread.
        bool secondGoesOn = true;
        std::thread second([&] {
            SingleInstance again(home.path());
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
        }
        home.write(u"orlune.sock"_s, "left behind");
        SingleInstance instance(home.path());
        QVERIFY(instance.claim({}));
        QSignalSpy launched(&instance, &SingleInstance::launchedAgain);
        std::thread second([&] { SingleInstance(home.path()).claim({u"again"_s}); });
        QTRY_COMPARE(launched.size(), 1);
        second.join();
    }

    // The running app is busy for longer than any answer would take (a disk-access probe, a
    // keyring prompt). A second launch still never runs as a second app; its message is read
    // once the app is free.
    void busyInstanceIsNeverReplaced() {
        TestHome home;
        SingleInstance first(home.path());
        QVERIFY(first.claim({}));
        QSignalSpy launched(&first, &SingleInstance::launchedAgain);

        std::atomic_bool finished = false;
        bool secondGoesOn = true;
        std::thread second([&] {
            SingleInstance again(home.path());
            secondGoesOn = again.claim({u"orlune-mcp://provision?key=busy"_s});
            finished = true;
        });
        QThread::sleep(3); // busy: this thread's event loop does not run
        QTRY_COMPARE(launched.size(), 1);
        QTRY_VERIFY(finished);
        second.join();
        QVERIFY(!secondGoesOn);
        QCOMPARE(launched.at(0).at(0).toStringList(),
                 QStringList{u"orlune-mcp://provision?key=busy"_s});
    }

    // Three launches at the same moment make one app, which gets the other two's arguments.
    void simultaneousLaunchesMakeOneApp() {
        TestHome home;
        std::array<QProcess, 3> launches;
        for (size_t i = 0; i < launches.size(); ++i) {
            launches[i].start(QStringLiteral(LAUNCH_PATH),
                              {home.path(), u"2"_s, u"launch-"_s + QString::number(i)});
        }
        QStringList owners;
        QStringList received;
        for (size_t i = 0; i < launches.size(); ++i) {
            QVERIFY(launches[i].waitForFinished(40000));
            QCOMPARE(launches[i].exitCode(), 0);
            const QStringList lines = QString::fromUtf8(launches[i].readAllStandardOutput())
                                          .split(u'\n', Qt::SkipEmptyParts);
            QVERIFY(!lines.isEmpty());
            if (lines.first() == u"owner"_s) {
                owners << u"launch-"_s + QString::number(i);
                received = lines.mid(1);
            } else {
                QCOMPARE(lines, QStringList{u"forwarded"_s});
            }
        }
        QCOMPARE(owners.size(), 1);
        QStringList expected;
        for (size_t i = 0; i < launches.size(); ++i) {
            if (owners.first() != u"launch-"_s + QString::number(i)) {
                expected << u"got launch-"_s + QString::number(i);
            }
        }
        received.sort();
        QCOMPARE(received, expected);
    }

    // Messages no launch sends are dropped unread, and later launches still get through: a list
    // claiming billions of arguments, a message cut short, one that never ends.
    void malformedMessagesAreDropped_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("huge count") << QByteArray("\xff\xff\xff\xf0", 4);
        QTest::newRow("cut short") << QByteArray("\x00\x00\x00\x02\x00\x00", 6);
        QTest::newRow("endless") << QByteArray(2 << 20, 'x');
    }

    void malformedMessagesAreDropped() {
        QFETCH(QByteArray, message);
        TestHome home;
        SingleInstance instance(home.path());
        QVERIFY(instance.claim({}));
        QSignalSpy launched(&instance, &SingleInstance::launchedAgain);
        std::thread bad([&] {
            const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(instance.socketPath());
            std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
            if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                // The app may stop reading an endless message part-way; that is the point.
                (void)!send(fd, message.constData(), size_t(message.size()), MSG_NOSIGNAL);
            }
            close(fd);
        });
        QTest::qWait(300);
        bad.join();
        std::thread good([&] { SingleInstance(home.path()).claim({u"after"_s}); });
        QTRY_COMPARE(launched.size(), 1);
        good.join();
        QCOMPARE(launched.at(0).at(0).toStringList(), QStringList{u"after"_s});
    }

    // Links carry MCP keys, so a message from another user's process is refused unread, even
    // when the socket could be reached.
    void otherUsersAreRefused() {
        if (geteuid() != 0) {
            QSKIP("needs root to connect as another user");
        }
        TestHome home;
        SingleInstance instance(home.path());
        QVERIFY(instance.claim({}));
        QSignalSpy launched(&instance, &SingleInstance::launchedAgain);
        QVERIFY(chmod(QFile::encodeName(home.path()).constData(), 0711) == 0);
        QVERIFY(chmod(QFile::encodeName(instance.socketPath()).constData(), 0777) == 0);

        QByteArray message;
        QDataStream stream(&message, QIODevice::WriteOnly);
        stream << QStringList{u"orlune-mcp://provision?key=x"_s};
        QTest::ignoreMessage(QtWarningMsg, "orlune: refused a launch message from another user");
        QVERIFY(!sendAsNobody(QFile::encodeName(instance.socketPath()), message));
        QTest::qWait(100);
        QCOMPARE(launched.size(), 0);
    }

    // Without XDG_RUNTIME_DIR the folder in the temp folder is used only when it is this user's
    // own and closed to everyone else; a runtime folder is held to the same rule.
    void folder_data() {
        QTest::addColumn<int>("runtimeMode");  // -1: XDG_RUNTIME_DIR unset
        QTest::addColumn<QString>("fallback"); // what is already at the temp folder's place
        QTest::addColumn<QString>("chosen");   // runtime, fallback or none
        QTest::newRow("private runtime folder") << 0700 << u"absent"_s << u"runtime"_s;
        QTest::newRow("runtime folder open to others") << 0755 << u"absent"_s << u"fallback"_s;
        QTest::newRow("no runtime folder") << -1 << u"absent"_s << u"fallback"_s;
        QTest::newRow("own private folder already there") << -1 << u"private"_s << u"fallback"_s;
        QTest::newRow("folder open to others") << -1 << u"open"_s << u"none"_s;
        QTest::newRow("symbolic link to a private folder") << -1 << u"link"_s << u"none"_s;
        QTest::newRow("folder of another user") << -1 << u"foreign"_s << u"none"_s;
    }

    void folder() {
        QFETCH(int, runtimeMode);
        QFETCH(QString, fallback);
        QFETCH(QString, chosen);
        if (fallback == u"foreign"_s && geteuid() != 0) {
            QSKIP("needs root to give a folder to another user");
        }
        TestHome home;
        const QString runtime = home.filePath(u"runtime"_s);
        const QString temp = home.filePath(u"tmp"_s);
        QVERIFY(QDir().mkpath(runtime) && QDir().mkpath(temp));
        QVERIFY(chmod(QFile::encodeName(runtime).constData(), mode_t(qMax(runtimeMode, 0))) == 0);
        const QString own = temp + u"/orlune-"_s + QString::number(geteuid());
        const QByteArray ownPath = QFile::encodeName(own);
        if (fallback == u"private"_s || fallback == u"open"_s || fallback == u"foreign"_s) {
            QVERIFY(mkdir(ownPath.constData(), 0700) == 0);
            QVERIFY(chmod(ownPath.constData(), fallback == u"open"_s ? 0777 : 0700) == 0);
            if (fallback == u"foreign"_s) {
                QVERIFY(chown(ownPath.constData(), nobody, nobody) == 0);
            }
        } else if (fallback == u"link"_s) {
            QVERIFY(symlink(QFile::encodeName(runtime).constData(), ownPath.constData()) == 0);
        }

        const EnvSwitch runtimeEnv("XDG_RUNTIME_DIR",
                                   runtimeMode < 0 ? QByteArray() : QFile::encodeName(runtime));
        const EnvSwitch tempEnv("TMPDIR", QFile::encodeName(temp));
        const QString folder = SingleInstance::defaultFolder();
        const QString expected = chosen == u"runtime"_s    ? runtime
                                 : chosen == u"fallback"_s ? own
                                                           : QString();
        QCOMPARE(folder, expected);
        if (chosen == u"fallback"_s) {
            struct stat info {};
            QVERIFY(lstat(ownPath.constData(), &info) == 0);
            QCOMPARE(info.st_mode & 0777, mode_t(0700));
        }
    }
};

QTEST_GUILESS_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
