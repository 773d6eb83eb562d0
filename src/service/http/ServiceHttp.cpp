#include "ServiceHttp.h"

#include "McpRunner.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>

namespace {

QNetworkAccessManager* manager() {
    static QPointer<QNetworkAccessManager> instance;
    if (instance.isNull()) {
        instance = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return instance;
}

} // namespace

namespace ServiceHttp {

QString userAgent() {
#ifdef Q_OS_MACOS
    const QLatin1StringView platform(" (Macintosh; macOS)");
#else
    const QLatin1StringView platform(" (Linux)");
#endif
    return QLatin1StringView("Orlune/") + McpRunner::packageVersion() + platform;
}

void send(const Outgoing& outgoing, std::function<void(QNetworkReply*)> finished) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());

    QNetworkRequest request(outgoing.url);
    request.setTransferTimeout(int(outgoing.timeout.count()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    if (!outgoing.bearerToken.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + outgoing.bearerToken.toUtf8());
    }
    // Headers are copied onto a redirected request; the token must never reach another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply* reply = nullptr;
    if (outgoing.body) {
        reply = manager()->sendCustomRequest(request, outgoing.method, *outgoing.body);
    } else {
        reply = manager()->sendCustomRequest(request, outgoing.method);
    }
    // Queued, so that the caller's completion never runs inside the call that sent the request.
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [reply, finished = std::move(finished)] {
            finished(reply);
            reply->deleteLater();
        },
        Qt::QueuedConnection);
}

std::optional<QString> transportError(QNetworkReply* reply) {
    const QNetworkReply::NetworkError error = reply->error();
    if (error == QNetworkReply::NoError) {
        return std::nullopt;
    }
    // Qt also flags answers it dislikes (4xx, 5xx, a redirect it cannot follow) as errors;
    // those are answers, classified by their status. Connection and proxy failures are not,
    // even when a status line came before the connection broke.
    const bool connectionLevel = error < QNetworkReply::ContentAccessDenied;
    if (status(reply) && !connectionLevel) {
        return std::nullopt;
    }
    return reply->errorString();
}

std::optional<int> status(QNetworkReply* reply) {
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!code.isValid()) {
        return std::nullopt;
    }
    return code.toInt();
}

} // namespace ServiceHttp
