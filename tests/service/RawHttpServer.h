#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <memory>

// A hostile service on a loopback port. It answers every request with the same scripted bytes,
// written piece by piece with a pause before each, then closes the connection: it can send what
// no well-behaved server would (a broken body encoding, a lying length, a slow drip).
class RawHttpServer {
public:
    struct Piece {
        QByteArray bytes;
        int pauseMs = 0; // waited before these bytes are written
    };

    RawHttpServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                serve(socket);
            }
        });
    }

    bool listen() { return server_.listen(QHostAddress::LocalHost); }
    QUrl origin() const {
        return QUrl(QStringLiteral("http://127.0.0.1:") + QString::number(server_.serverPort()));
    }

    void answer(QList<Piece> pieces) { pieces_ = std::move(pieces); }
    // The same answer in one piece.
    void answer(const QByteArray& bytes) { pieces_ = {{bytes, 0}}; }

    // Every complete request received (head and body), oldest first.
    QByteArrayList requests() const { return *requests_; }

    // A status line and headers, with the blank line that ends them.
    static QByteArray head(const QByteArray& statusLine, const QByteArrayList& headers) {
        QByteArray text = "HTTP/1.1 " + statusLine + "\r\n";
        for (const QByteArray& header : headers) {
            text += header + "\r\n";
        }
        return text + "Connection: close\r\n\r\n";
    }

    static QByteArray contentLength(qint64 length) {
        return "Content-Length: " + QByteArray::number(length);
    }

private:
    void serve(QTcpSocket* socket) {
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket,
                         [this, socket, received, answered = false]() mutable {
                             *received += socket->readAll();
                             if (answered || !complete(*received)) {
                                 return;
                             }
                             answered = true;
                             requests_->append(*received);
                             write(socket, 0);
                         });
    }

    static bool complete(const QByteArray& request) {
        const qsizetype end = request.indexOf("\r\n\r\n");
        if (end < 0) {
            return false;
        }
        qint64 length = 0;
        for (const QByteArray& line : request.left(end).split('\n')) {
            if (line.toLower().startsWith("content-length:")) {
                length = line.mid(15).trimmed().toLongLong();
            }
        }
        return request.size() - (end + 4) >= length;
    }

    void write(QTcpSocket* socket, qsizetype index) {
        if (index == pieces_.size()) {
            socket->disconnectFromHost();
            return;
        }
        const Piece piece = pieces_.at(index);
        QTimer::singleShot(piece.pauseMs, socket, [this, socket, piece, index] {
            if (socket->state() != QAbstractSocket::ConnectedState) {
                return;
            }
            socket->write(piece.bytes);
            write(socket, index + 1);
        });
    }

    QTcpServer server_;
    QList<Piece> pieces_;
    std::shared_ptr<QByteArrayList> requests_ = std::make_shared<QByteArrayList>();
};
