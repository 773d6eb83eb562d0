#include "SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <unistd.h>

namespace {

constexpr int timeoutMs = 2000;

} // namespace

QString SingleInstance::defaultSocketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return runtime + QLatin1String("/orlune.sock");
    }
    return QDir::tempPath() + QStringLiteral("/orlune-%1.sock").arg(getuid());
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), socketPath_(std::move(socketPath)) {}

bool SingleInstance::claim(const QStringList& arguments) {
    if (forward(arguments)) {
        return false;
    }
    // Nobody answered, so a socket file left there belongs to a process that is gone.
    QLocalServer::removeServer(socketPath_);
    listen();
    return true;
}

bool SingleInstance::forward(const QStringList& arguments) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << arguments;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    // The running instance acknowledges once it has read the whole message.
    return socket.waitForReadyRead(timeoutMs) && socket.read(1) == "k";
}

void SingleInstance::listen() {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        qWarning("orlune: cannot listen for further launches: %s",
                 qPrintable(server_->errorString()));
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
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
            });
        }
    });
}
