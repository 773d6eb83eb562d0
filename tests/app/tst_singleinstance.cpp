#include "LaunchMessage.h"
#include "SingleInstance.h"
#include "TestHome.h"

#include <QDataStream>
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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

sockaddr_un addressOf(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    return address;
}

// A blocking connection to the socket at `path`, or -1.
int connectTo(const QString& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_un address = addressOf(path);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the other end has closed the connection (reading nothing is left to read).
bool closedByPeer(int fd) {
    pollfd ready{fd, POLLIN, 0};
    char byte = 0;
    return poll(&ready, 1, 0) == 1 && recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
}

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

    // Messages no launch sends are dropped as soon as they break a rule, each by its own check,
    // and later launches still get through. A peer streaming far past the cap is cut off: it
    // cannot get much more than the cap into the socket before the app closes it.
    void malformedMessagesAreDropped_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("body"); // sent again and again after the head, up to 100 MB
        QTest::addColumn<QString>("why");
        QTest::newRow("huge count") << QByteArray("\xff\xff\xff\xf0", 4) << QByteArray()
                                    << u"it claims more arguments than any launch has"_s;
        QTest::newRow("cut short")
            << QByteArray("\x00\x00\x00\x02\x00\x00", 6) << QByteArray() << u"it was cut short"_s;
        QTest::newRow("odd length") << QByteArray("\x00\x00\x00\x01\x00\x00\x00\x03xyz", 11)
                                    << QByteArray() << u"it is malformed"_s;
        QTest::newRow("endless") << QByteArray("\x00\x00\x10\x00", 4)
                                 << QByteArray("\x00\x00\x03\xe8", 4) + QByteArray(1000, 'x')
                                 << u"it is longer than 1 MiB"_s;
    }

    void malformedMessagesAreDropped() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, body);
        QFETCH(QString, why);
        TestHome home;
        SingleInstance instance(home.path());
        QVERIFY(instance.claim({}));
        QSignalSpy launched(&instance, &SingleInstance::launchedAgain);
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(u"orlune: dropped a launch message: "_s + why));
        constexpr qint64 endless = 100 << 20;
        std::atomic<qint64> sent = 0;
        std::atomic_bool done = false;
        std::thread bad([&] {
            const int fd = connectTo(instance.socketPath());
            QByteArray next = head;
            while (!next.isEmpty() && sent < endless) {
                const ssize_t wrote = send(fd, next.constData(), size_t(next.size()), MSG_NOSIGNAL);
                if (wrote <= 0) {
                    break; // the app closed the connection
                }
                sent += wrote;
                next = wrote < next.size() ? next.mid(wrote) : body;
            }
            close(fd);
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done, 60000);
        bad.join();
        QVERIFY2(sent < 8 << 20, qPrintable(QString::number(sent)));
        std::thread good([&] { SingleInstance(home.path()).claim({u"after"_s}); });
        QTRY_COMPARE_WITH_TIMEOUT(launched.size(), 1, 30000);
        good.join();
        QCOMPARE(launched.at(0).at(0).toStringList(), QStringList{u"after"_s});
    }

    // A peer that connects and never sends is let go after its time limit, and launches get
    // through while it idles.
    void idlePeerIsLetGo() {
        TestHome home;
        SingleInstance instance(home.path());
        QVERIFY(instance.claim({}));
        QSignalSpy launched(&instance, &SingleInstance::launchedAgain);
        QTest::ignoreMessage(QtWarningMsg,
                             "orlune: dropped a launch message: it did not arrive in time");
        const int idle = connectTo(instance.socketPath());
        QVERIFY(idle >= 0);
        QVERIFY(::send(idle, "\0\0", 2, MSG_NOSIGNAL) == 2); // half a count, then nothing

        std::thread launch([&] { SingleInstance(home.path()).claim({u"meanwhile"_s}); });
        QTRY_COMPARE_WITH_TIMEOUT(launched.size(), 1, 30000);
        launch.join();
        QCOMPARE(launched.at(0).at(0).toStringList(), QStringList{u"meanwhile"_s});
        QTRY_VERIFY_WITH_TIMEOUT(closedByPeer(idle), 30000);
        close(idle);
    }

    // The app serves a bounded number of peers at once: those past it are closed at once, the
    // rest when their time runs out, and then a launch that kept trying gets through.
    void manyIdlePeers() {
        TestHome home;
        SingleInstance instance(home.path());
        QVERIFY(instance.claim({}));
        QSignalSpy launched(&instance, &SingleInstance::launchedAgain);
        const QByteArray timedOut = "orlune: dropped a launch message: it did not arrive in time";
        for (int i = 0; i < SingleInstance::maxPeers; ++i) {
            QTest::ignoreMessage(QtWarningMsg, timedOut.constData());
        }
        // Exactly that many wait out their time.
        QTest::failOnWarning(QRegularExpression(QRegularExpression::escape(timedOut)));

        std::vector<int> idle;
        for (int i = 0; i < 40; ++i) {
            idle.push_back(connectTo(instance.socketPath()));
            QVERIFY(idle.back() >= 0);
        }
        const auto closed = [&idle] {
            return std::count_if(idle.begin(), idle.end(), closedByPeer);
        };
        QTRY_VERIFY_WITH_TIMEOUT(closed() >= 40 - SingleInstance::maxPeers, 30000);

        bool goesOn = true;
        std::thread launch([&] { goesOn = SingleInstance(home.path()).claim({u"through"_s}); });
        QTRY_COMPARE_WITH_TIMEOUT(launched.size(), 1, 30000);
        launch.join();
        QVERIFY(!goesOn);
        QTRY_COMPARE_WITH_TIMEOUT(closed(), qsizetype(idle.size()), 30000);
        for (const int fd : idle) {
            close(fd);
        }
    }

    // With no file descriptor left, a waiting connection cannot be taken. The app must not spin
    // on it, and takes it once descriptors are free again.
    void outOfFileDescriptors() {
        TestHome home;
        SingleInstance instance(home.path());
        QVERIFY(instance.claim({}));
        QSignalSpy launched(&instance, &SingleInstance::launchedAgain);
        // A launch first. The sanitizers' type check needs descriptors of its own the first time
        // it meets a type, so the app's code must have met them all before none are left.
        std::thread before([&] { SingleInstance(home.path()).claim({u"before"_s}); });
        QTRY_COMPARE_WITH_TIMEOUT(launched.size(), 1, 30000);
        before.join();
        const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        QVERIFY(client >= 0);

        // A lower limit, and every descriptor under it taken.
        rlimit limit{};
        QVERIFY(getrlimit(RLIMIT_NOFILE, &limit) == 0);
        const rlimit saved = limit;
        limit.rlim_cur = rlim_t(client + 16);
        QVERIFY(setrlimit(RLIMIT_NOFILE, &limit) == 0);
        std::vector<int> filler;
        for (int fd = 0; (fd = dup(client)) >= 0;) {
            filler.push_back(fd);
        }
        QCOMPARE(errno, EMFILE);
        const auto release = [&] {
            for (const int fd : filler) {
                close(fd);
            }
            filler.clear();
            setrlimit(RLIMIT_NOFILE, &saved);
        };
        const auto releaseOnFailure = qScopeGuard(release);

        const sockaddr_un address = addressOf(instance.socketPath());
        QVERIFY(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
                0);
        const QByteArray message = LaunchMessage::encode({u"through"_s});
        QVERIFY(::send(client, message.constData(), size_t(message.size()), MSG_NOSIGNAL) ==
                message.size());

        QTest::ignoreMessage(QtWarningMsg,
                             "orlune: out of file descriptors; further launches wait until some "
                             "are free");
        // A second of the event loop as the app runs it (QTest::qWait naps between rounds).
        // Spinning wakes it thousands of times, however loaded the machine; waiting, a few.
        bool waited = false;
        QTimer::singleShot(1000, [&waited] { waited = true; });
        int rounds = 0;
        while (!waited) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            ++rounds;
        }
        QVERIFY2(rounds < 50, qPrintable(QString::number(rounds)));
        QCOMPARE(launched.size(), 1);

        release();
        QTRY_COMPARE_WITH_TIMEOUT(launched.size(), 2, 30000);
        QCOMPARE(launched.at(1).at(0).toStringList(), QStringList{u"through"_s});
        char answer = 0;
        QCOMPARE(read(client, &answer, 1), 1);
        QCOMPARE(answer, 'k');
        close(client);

        std::thread later([&] { SingleInstance(home.path()).claim({u"later"_s}); });
        QTRY_COMPARE_WITH_TIMEOUT(launched.size(), 3, 30000);
        later.join();
    }

    // The app that held the lock goes away after the launch connected but before it answered.
    // The launch then becomes the app, with its own link, and takes the next launch.
    void ownerGoneBeforeAnswer_data() {
        QTest::addColumn<bool>("readsFirst");
        QTest::newRow("quits after reading") << true;
        QTest::newRow("crashes before reading") << false;
    }

    void ownerGoneBeforeAnswer() {
        QFETCH(bool, readsFirst);
        TestHome home;
        const QByteArray lockPath = QFile::encodeName(home.filePath(u"orlune.lock"_s));
        const int lockFd = open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QVERIFY(lockFd >= 0 && flock(lockFd, LOCK_EX | LOCK_NB) == 0);
        const int listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un address = addressOf(home.filePath(u"orlune.sock"_s));
        QVERIFY(bind(listening, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
        QVERIFY(::listen(listening, 4) == 0);

        const QString link = u"orlune-mcp://provision?key=mine"_s;
        QProcess launch;
        launch.start(QStringLiteral(LAUNCH_PATH), {home.path(), u"1"_s, link});
        pollfd incoming{listening, POLLIN, 0};
        QVERIFY(poll(&incoming, 1, 30000) == 1);
        const int connection = accept(listening, nullptr, nullptr);
        QVERIFY(connection >= 0);
        // The launch has sent its message and waits for the answer.
        pollfd message{connection, POLLIN, 0};
        QVERIFY(poll(&message, 1, 30000) == 1);
        if (readsFirst) {
            const QByteArray message = LaunchMessage::encode({link});
            QByteArray got(message.size(), '\0');
            qsizetype have = 0;
            while (have < got.size()) {
                const ssize_t n = read(connection, got.data() + have, size_t(got.size() - have));
                QVERIFY(n > 0);
                have += n;
            }
            QCOMPARE(got, message);
        }
        // Everything it held goes at once, as when a process ends.
        close(connection);
        close(listening);
        close(lockFd);

        QTRY_VERIFY_WITH_TIMEOUT(launch.canReadLine(), 30000);
        QCOMPARE(launch.readLine().trimmed(), QByteArray("owner"));
        QTRY_VERIFY_WITH_TIMEOUT(launch.canReadLine(), 30000);
        QCOMPARE(launch.readLine().trimmed(), ("own " + link).toUtf8());
        std::thread next([&] { SingleInstance(home.path()).claim({u"next"_s}); });
        QVERIFY(launch.waitForFinished(30000));
        next.join();
        QCOMPARE(launch.exitCode(), 0);
        QCOMPARE(launch.readAllStandardOutput().trimmed(), QByteArray("got next"));
    }

    // A runtime folder too deep for a local socket's path is said so at once: the first launch
    // runs without taking further ones, a later one gives up instead of waiting.
    void socketPathTooLong() {
        TestHome home;
        const QString deep = home.filePath(QString(100, u'd'));
        QVERIFY(QDir().mkpath(deep));
        const QString tooLong = u"orlune: the path "_s + deep +
                                u"/orlune.sock is too long for a local socket, so launches "
                                u"cannot be handed to a running app"_s;
        QTest::ignoreMessage(QtWarningMsg, qPrintable(tooLong));
        SingleInstance first(deep);
        QVERIFY(first.claim({}));

        QTest::ignoreMessage(QtWarningMsg, qPrintable(tooLong));
        QTest::ignoreMessage(QtWarningMsg,
                             "orlune: the app runs already and cannot be reached; not starting "
                             "a second one");
        SingleInstance second(deep);
        QVERIFY(!second.claim({u"orlune-mcp://provision?key=x"_s}));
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
        QTest::addColumn<int>("runtimeMode");       // -1: XDG_RUNTIME_DIR unset
        QTest::addColumn<QString>("fallback");      // what is already at the temp folder's place
        QTest::addColumn<QString>("chosen");        // runtime, fallback or none
        QTest::addColumn<int>("runtimeNameLength"); // characters in the runtime folder's name
        QTest::newRow("private runtime folder") << 0700 << u"absent"_s << u"runtime"_s << 7;
        QTest::newRow("runtime folder too deep for a socket")
            << 0700 << u"absent"_s << u"fallback"_s << 100;
        QTest::newRow("runtime folder open to others") << 0755 << u"absent"_s << u"fallback"_s << 7;
        QTest::newRow("no runtime folder") << -1 << u"absent"_s << u"fallback"_s << 7;
        QTest::newRow("own private folder already there")
            << -1 << u"private"_s << u"fallback"_s << 7;
        QTest::newRow("folder open to others") << -1 << u"open"_s << u"none"_s << 7;
        QTest::newRow("symbolic link to a private folder") << -1 << u"link"_s << u"none"_s << 7;
        QTest::newRow("folder of another user") << -1 << u"foreign"_s << u"none"_s << 7;
    }

    void folder() {
        QFETCH(int, runtimeMode);
        QFETCH(QString, fallback);
        QFETCH(QString, chosen);
        QFETCH(int, runtimeNameLength);
        if (fallback == u"foreign"_s && geteuid() != 0) {
            QSKIP("needs root to give a folder to another user");
        }
        TestHome home;
        const QString runtime = home.filePath(QString(runtimeNameLength, u'r'));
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
