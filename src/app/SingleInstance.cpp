#include "SingleInstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a second launch keeps trying to reach the app that holds the lock. It only ever
// waits: an app that is busy (a disk-access probe, a keyring prompt) reads the message later.
constexpr int forwardTimeoutMs = 10000;
constexpr int retryMs = 50;
// Far more than any launch's arguments; a longer message is not read to its end.
constexpr qsizetype maxMessageBytes = 1 << 20;
constexpr quint32 maxArguments = 4096;

// A folder this user owns and nobody else can enter; a symbolic link does not count.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Whether the process at the other end of a connected local socket runs as this user.
bool peerIsThisUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
           length == sizeof credentials && credentials.uid == geteuid();
}

bool socketAddress(const QString& path, sockaddr_un* address) {
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof address->sun_path)) {
        return false;
    }
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    address->sun_path[name.size()] = '\0';
    return true;
}

} // namespace

QString SingleInstance::defaultFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime)) {
        return runtime;
    }
    // Someone else may have made this folder first; then it is not ours and is not used.
    const QString own = QDir::tempPath() + QStringLiteral("/orlune-%1").arg(geteuid());
    mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateFolder(own) ? own : QString();
}

SingleInstance::SingleInstance(QString folder, QObject* parent)
    : QObject(parent), folder_(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    if (listenFd_ >= 0) {
        close(listenFd_);
    }
    if (lockFd_ >= 0) {
        close(lockFd_);
    }
}

QString SingleInstance::socketPath() const {
    return folder_ + QStringLiteral("/orlune.sock");
}

bool SingleInstance::claim(const QStringList& arguments) {
    if (folder_.isEmpty()) {
        qWarning("orlune: no private runtime folder, so further launches cannot be handed over");
        return true;
    }
    const QDeadlineTimer deadline(forwardTimeoutMs);
    while (true) {
        if (lock()) {
            // Whoever held the lock is gone, so a socket file left there is stale.
            QFile::remove(socketPath());
            listen();
            return true;
        }
        if (lockFd_ < 0) {
            return true;
        }
        const qint64 remaining = deadline.remainingTime();
        switch (forward(arguments, int(qMax<qint64>(remaining, 1)))) {
        case Forwarded::yes:
            return false;
        case Forwarded::refused:
            qWarning("orlune: the socket of the running app belongs to another user");
            return false;
        case Forwarded::noListener:
            break;
        }
        // The owner has the lock but is not listening yet, or has just quit.
        if (deadline.hasExpired()) {
            qWarning("orlune: the running app does not answer; not starting a second one");
            return false;
        }
        QThread::msleep(retryMs);
    }
}

bool SingleInstance::lock() {
    if (lockFd_ < 0) {
        lockFd_ = open(QFile::encodeName(folder_ + QStringLiteral("/orlune.lock")).constData(),
                       O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (lockFd_ < 0) {
            qWarning("orlune: cannot open the instance lock in %s", qPrintable(folder_));
            return false;
        }
    }
    // Held until the process ends; the kernel lets go of it even after a crash.
    return flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
}

SingleInstance::Forwarded SingleInstance::forward(const QStringList& arguments, int timeoutMs) {
    sockaddr_un address{};
    if (!socketAddress(socketPath(), &address)) {
        return Forwarded::noListener;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return Forwarded::noListener;
    }
    const auto closeFd = qScopeGuard([fd] { close(fd); });
    // A listener that is busy still takes the connection: the kernel queues it until accepted.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return Forwarded::noListener;
    }
    if (!peerIsThisUser(fd)) {
        return Forwarded::refused;
    }
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << arguments;
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t wrote =
            send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (wrote < 0 && errno != EINTR) {
            return Forwarded::noListener;
        }
        sent += qMax<ssize_t>(wrote, 0);
    }
    // The message sits in the socket now; a busy app reads it when it gets to it. The
    // acknowledgement only lets the launch leave early.
    pollfd answer{fd, POLLIN, 0};
    poll(&answer, 1, timeoutMs);
    return Forwarded::yes;
}

void SingleInstance::listen() {
    sockaddr_un address{};
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The folder is closed to others already; the socket itself is the user's alone as well.
    if (fd < 0 || !socketAddress(socketPath(), &address) ||
        bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(address.sun_path, 0600) != 0 || ::listen(fd, 64) != 0) {
        qWarning("orlune: cannot listen for further launches: %s", strerror(errno));
        if (fd >= 0) {
            close(fd);
        }
        return;
    }
    listenFd_ = fd;
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        int connection = -1;
        while ((connection = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK)) >=
               0) {
            accept(connection);
        }
    });
}

void SingleInstance::accept(int fd) {
    if (!peerIsThisUser(fd)) {
        qWarning("orlune: refused a launch message from another user");
        close(fd);
        return;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    auto received = std::make_shared<QByteArray>();
    auto finish = [notifier, fd] {
        notifier->setEnabled(false);
        notifier->deleteLater();
        close(fd);
    };
    auto readMore = [this, fd, received, finish] {
        char chunk[4096];
        ssize_t got = 0;
        while ((got = read(fd, chunk, sizeof chunk)) > 0) {
            received->append(chunk, got);
        }
        const bool ended = got == 0 || (errno != EAGAIN && errno != EINTR);
        // The list's length comes first, and reading it reserves room for whatever it claims.
        if (received->size() >= 4 &&
            qFromBigEndian<quint32>(received->constData()) > maxArguments) {
            finish();
            return;
        }
        QDataStream in(*received);
        QStringList arguments;
        in >> arguments;
        if (in.status() == QDataStream::Ok) {
            send(fd, "k", 1, MSG_NOSIGNAL);
            finish();
            emit launchedAgain(arguments);
        } else if (ended || received->size() > maxMessageBytes) {
            finish(); // a launch that hung up half-way, or a message no launch sends
        }
        // Otherwise the rest of the message is still on its way.
    };
    connect(notifier, &QSocketNotifier::activated, this, readMore);
    // A launch that wrote while this app was busy may have sent everything already.
    readMore();
}
