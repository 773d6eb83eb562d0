#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class QNetworkReply;

// What the authenticated client and the sign-in client share: one network manager on the main
// thread, the headers every request carries, and delivery of the finished reply.
namespace ServiceHttp {

// "Orlune/<version> (<platform>)".
QString userAgent();

struct Outgoing {
    QUrl url;
    QByteArray method;
    std::chrono::milliseconds timeout;
    QString bearerToken; // empty: no Authorization header
    std::optional<QByteArray> body;
};

// Sends the request and returns at once. `finished` runs later on the main thread, always after
// send() has returned, with the reply, which is deleted after it returns. Main thread only.
void send(const Outgoing& outgoing, std::function<void(QNetworkReply*)> finished);

// A transfer failure that happened before or instead of an HTTP answer: the platform's
// description of it; none when the reply carries an HTTP status.
std::optional<QString> transportError(QNetworkReply* reply);

// The HTTP status of the answer; none when there was no HTTP answer.
std::optional<int> status(QNetworkReply* reply);

} // namespace ServiceHttp
