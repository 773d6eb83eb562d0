#include "SingleInstance.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// How long a second launch keeps trying to reach the app that holds the lock. It only ever
// waits: an app that is busy (a disk-access probe, a keyring prompt) reads the message later.
constexpr int forwardTimeoutMs = 10000;
constexpr int retryMs = 50;

// A folder this user owns and nobody else can enter; a symbolic link does not count.
bool isPrivateFolder(const QString& path) {
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

// Whether the process at the other end of a connected local socket runs as this user.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                      &length) == 0 &&
           length == sizeof credentials && credentials.uid == geteuid();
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
            QLocalServer::removeServer(socketPath());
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
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs)) {
        return Forwarded::noListener;
    }
    if (!peerIsThisUser(socket)) {
        return Forwarded::refused;
    }
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << arguments;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return Forwarded::noListener;
    }
    // The message sits in the socket now; a busy app reads it when it gets to it. The
    // acknowledgement only lets the launch leave early.
    socket.waitForReadyRead(timeoutMs);
    return Forwarded::yes;
}

void SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath())) {
        qWarning("orlune: cannot listen for further launches: %s",
                 qPrintable(server_->errorString()));
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            accept(socket);
        }
    });
}

void SingleInstance::accept(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(*socket)) {
        qWarning("orlune: refused a launch message from another user");
        socket->abort();
        socket->deleteLater();
        return;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    // A launch that wrote while this app was busy may have sent everything already.
    if (socket->bytesAvailable() > 0) {
        readFrom(socket);
    }
}

void SingleInstance::readFrom(QLocalSocket* socket) {
    QDataStream in(socket);
    in.startTransaction();
    QStringList arguments;
    in >> arguments;
    if (!in.commitTransaction()) {
        return; // wait for the rest of the message
    }
    socket->write("k");
    socket->flush();
    emit launchedAgain(arguments);
}
