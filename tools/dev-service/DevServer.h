#pragma once

#include "AuthDesk.h"
#include "Exchange.h"
#include "FaultScript.h"
#include "SampleAccount.h"
#include "SessionTokens.h"

#include <QAbstractHttpServer>
#include <QJsonArray>
#include <QString>

class QHttpServerResponder;

// The HTTP side of the stand-in service: records every request, applies scripted faults, checks
// the bearer token on the data endpoints, and hands each request to the desk that owns its path.
// Test control lives under /__dev/.
class DevServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    explicit DevServer(const QString& dataDir, QObject* parent = nullptr);

    // Loads the sample account and listens on 127.0.0.1 (port 0 picks a free one).
    // Returns the port, or 0 with the reason in *error.
    quint16 start(quint16 port, QString* error);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    ServiceReply answer(const ServiceRequest& request);
    ServiceReply control(const ServiceRequest& request);
    bool authorized(const ServiceRequest& request) const;
    void send(QHttpServerResponder&& responder, const ServiceReply& reply);

    QString dataDir_;
    SessionTokens tokens_;
    AuthDesk auth_;
    SampleAccount account_;
    FaultScript faults_;
    QJsonArray recorded_;
};
