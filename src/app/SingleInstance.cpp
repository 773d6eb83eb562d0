#include "SingleInstance.h"

#include "LaunchMessage.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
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
// Without a free file descriptor a waiting connection cannot be taken, and the listening socket
// stays readable; it is looked at again after this long instead of at once.
constexpr int acceptRetryMs = 500;
// Connections taken in one go, so that a flood of them still lets the event loop run.
constexpr int acceptBatch = 64;
constexpr char ack = 'k';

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

QString socketIn(const QString& folder) {
    return folder + QStringLiteral("/orlune.sock");
}

bool hasRoomForSocket(const QString& folder) {
    sockaddr_un address{};
    return socketAddress(socketIn(folder), &address);
}

// Waits for `events` on `fd` until the deadline; false when it passed first.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline) {
    while (true) {
        pollfd ready{fd, events, 0};
        const int count = poll(&ready, 1, int(qMax<qint64>(deadline.remainingTime(), 0)));
        if (count >= 0 || errno != EINTR) {
            return count > 0;
        }
    }
}

} // namespace

// A connected launch whose message is on its way.
class SingleInstance::Peer : public QObject {
public:
    explicit Peer(int fd, QObject* parent)
        : QObject(parent), fd(fd), notifier(fd, QSocketNotifier::Read) {
        timeLimit.setSingleShot(true);
    }
    ~Peer() override {
        notifier.setEnabled(false);
        close(fd);
    }

    const int fd;
    QSocketNotifier notifier;
    QTimer timeLimit;
    LaunchMessage::Reader reader;
};

QString SingleInstance::defaultFolder() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateFolder(runtime) && hasRoomForSocket(runtime)) {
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
        listener_->setEnabled(false);
        close(listenFd_);
    }
    if (lockFd_ >= 0) {
        close(lockFd_);
    }
}

QString SingleInstance::socketPath() const {
    return socketIn(folder_);
}

bool SingleInstance::claim(const QStringList& arguments) {
    if (folder_.isEmpty()) {
        qWarning("orlune: no private runtime folder, so further launches cannot be handed over");
        return true;
    }
    const bool reachable = hasRoomForSocket(folder_);
    if (!reachable) {
        qWarning("orlune: the path %s is too long for a local socket, so launches cannot be "
                 "handed to a running app",
                 qPrintable(socketPath()));
    }
    const QDeadlineTimer deadline(forwardTimeoutMs);
    while (true) {
        if (lock()) {
            if (reachable) {
                // Whoever held the lock is gone, so a socket file left there is stale.
                QFile::remove(socketPath());
                listen();
            }
            return true;
        }
        if (lockFd_ < 0) {
            return true;
        }
        if (!reachable) {
            qWarning(
                "orlune: the app runs already and cannot be reached; not starting a second one");
            return false;
        }
        const qint64 remaining = deadline.remainingTime();
        switch (forward(arguments, int(qMax<qint64>(remaining, 1)))) {
        case Forwarded::yes:
            return false;
        case Forwarded::refused:
            qWarning("orlune: the socket of the running app belongs to another user");
            return false;
        case Forwarded::timedOut:
            qWarning("orlune: the running app has not taken this launch in time; not starting a "
                     "second one");
            return false;
        case Forwarded::noListener:
        case Forwarded::lost:
            break;
        }
        // The owner has the lock but is not listening yet, is full, or has just gone; once it is
        // gone, the lock is free and this launch becomes the app.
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
    socketAddress(socketPath(), &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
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
    const QDeadlineTimer deadline(timeoutMs);
    const QByteArray message = LaunchMessage::encode(arguments);
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t wrote =
            send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (wrote > 0) {
            sent += wrote;
        } else if (errno == EAGAIN) {
            if (!waitFor(fd, POLLOUT, deadline)) {
                return Forwarded::timedOut;
            }
        } else if (errno != EINTR) {
            return Forwarded::lost;
        }
    }
    // Only the app's acknowledgement says that it has the whole message; a connection that ends
    // without one means the app went away, or turned the launch away for now.
    while (true) {
        if (!waitFor(fd, POLLIN, deadline)) {
            return Forwarded::timedOut;
        }
        char answer = 0;
        const ssize_t got = read(fd, &answer, 1);
        if (got == 1) {
            return answer == ack ? Forwarded::yes : Forwarded::lost;
        }
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            return Forwarded::lost;
        }
    }
}

void SingleInstance::listen() {
    sockaddr_un address{};
    socketAddress(socketPath(), &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    // The folder is closed to others already; the socket itself is the user's alone as well.
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        chmod(address.sun_path, 0600) != 0 || ::listen(fd, 64) != 0) {
        qWarning("orlune: cannot listen for further launches: %s", strerror(errno));
        if (fd >= 0) {
            close(fd);
        }
        return;
    }
    listenFd_ = fd;
    listener_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listener_, &QSocketNotifier::activated, this, &SingleInstance::acceptAll);
    acceptRetry_ = new QTimer(this);
    acceptRetry_->setSingleShot(true);
    acceptRetry_->setInterval(acceptRetryMs);
    connect(acceptRetry_, &QTimer::timeout, listener_, [this] { listener_->setEnabled(true); });
}

void SingleInstance::acceptAll() {
    for (int taken = 0; taken < acceptBatch; ++taken) {
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0) {
            outOfDescriptors_ = false;
            accept(fd);
        } else if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            if (!outOfDescriptors_) {
                qWarning("orlune: out of file descriptors; further launches wait until some are "
                         "free");
                outOfDescriptors_ = true;
            }
            listener_->setEnabled(false);
            acceptRetry_->start();
            return;
        } else if (errno != EINTR && errno != ECONNABORTED) {
            return; // EAGAIN: none left
        }
    }
}

void SingleInstance::accept(int fd) {
    // The launch sees its connection close and tries again; the peers ahead of it end in time.
    if (peers_.size() >= maxPeers) {
        close(fd);
        return;
    }
    if (!peerIsThisUser(fd)) {
        qWarning("orlune: refused a launch message from another user");
        close(fd);
        return;
    }
    auto* peer = new Peer(fd, this);
    peers_ << peer;
    connect(&peer->notifier, &QSocketNotifier::activated, this, [this, peer] { receive(peer); });
    connect(&peer->timeLimit, &QTimer::timeout, this, [this, peer] {
        // The message may have come while this app was busy; only a peer still short of it ends.
        if (receive(peer)) {
            drop(peer, "it did not arrive in time");
        }
    });
    peer->timeLimit.start(peerTimeLimitMs);
    // A launch that wrote while this app was busy may have sent everything already.
    receive(peer);
}

bool SingleInstance::receive(Peer* peer) {
    using State = LaunchMessage::Reader::State;
    // A read that was due in the same round as the peer's end comes after it.
    if (!peers_.contains(peer)) {
        return false;
    }
    LaunchMessage::Reader& reader = peer->reader;
    // Read in small pieces, each handed on at once, so a refusal comes before anything more.
    char chunk[4096];
    while (reader.state() == State::reading) {
        const ssize_t got = read(peer->fd, chunk, sizeof chunk);
        if (got > 0) {
            reader.feed(QByteArrayView(chunk, got));
        } else if (got < 0 && errno == EAGAIN) {
            return true;
        } else if (got == 0 || errno != EINTR) {
            drop(peer, "it was cut short");
            return false;
        }
    }
    switch (reader.state()) {
    case State::complete: {
        send(peer->fd, &ack, 1, MSG_NOSIGNAL);
        const QStringList arguments = reader.arguments();
        drop(peer);
        emit launchedAgain(arguments);
        break;
    }
    case State::tooManyArguments:
        drop(peer, "it claims more arguments than any launch has");
        break;
    case State::tooLong:
        drop(peer, "it is longer than 1 MiB");
        break;
    case State::malformed:
    case State::reading:
        drop(peer, "it is malformed");
        break;
    }
    return false;
}

void SingleInstance::drop(Peer* peer, const char* why) {
    if (why) {
        qWarning("orlune: dropped a launch message: %s", why);
    }
    peers_.removeOne(peer);
    peer->notifier.setEnabled(false);
    peer->timeLimit.stop();
    peer->deleteLater();
}
