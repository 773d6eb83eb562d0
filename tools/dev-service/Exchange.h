#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// One request as the service received it, copied out of the HTTP layer so it can be recorded
// and answered later.
struct ServiceRequest {
    QString method;
    QString path;                                 // percent-decoded
    QString rawPath;                              // as sent, still percent-encoded
    QList<QPair<QString, QString>> query;         // decoded items, in order
    QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
    QByteArray body;

    // The header's value (repeated headers joined with ", "); empty when absent.
    QByteArray header(const QByteArray& lowerCaseName) const;
    QString queryValue(const QString& name) const;
    // The body as a JSON object; none when it is not one.
    std::optional<QJsonObject> jsonBody() const;
    // The record that GET /__dev/requests lists.
    QJsonObject toJson() const;
};

// One answer. Every answer names its content type, even an empty one.
struct ServiceReply {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    int delayMs = 0;

    static ServiceReply json(const QJsonObject& object, int status = 200);
    static ServiceReply json(const QJsonArray& array, int status = 200);
    // {"error": message} with the status.
    static ServiceReply error(int status, const QString& message);
};
