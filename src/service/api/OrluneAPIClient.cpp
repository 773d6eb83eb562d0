#include "OrluneAPIClient.h"

#include "OrluneAuthStore.h"
#include "ServiceHttp.h"
#include "ServiceOrigin.h"

#include <QJsonDocument>
#include <QNetworkReply>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

using OrluneAPIClient::ObjectResult;

ObjectResult classify(QNetworkReply* reply) {
    if (const std::optional<QString> failure = ServiceHttp::transportError(reply)) {
        return ObjectResult::failure({*failure});
    }
    const std::optional<int> status = ServiceHttp::status(reply);
    if (!status) {
        return ObjectResult::failure({u"network error"_s});
    }
    // The content type is not consulted: whatever is not a JSON object reads as an empty one.
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    const QJsonObject object = document.isObject() ? document.object() : QJsonObject();
    if (*status >= 200 && *status <= 299) {
        return ObjectResult::success(object);
    }
    const QJsonValue error = object.value("error"_L1);
    if (error.isString()) {
        return ObjectResult::failure({error.toString()});
    }
    return ObjectResult::failure({u"request failed ("_s + QString::number(*status) + u')'});
}

} // namespace

namespace OrluneAPIClient {

QUrl baseURL() {
    return ServiceOrigin::url();
}

std::optional<QUrl> makeURL(const QString& path, const QMap<QString, QString>& query) {
    QUrl url = baseURL();
    if (!url.isValid()) {
        return std::nullopt;
    }
    url.setPath(path.startsWith(u'/') ? path : u'/' + path, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        QUrlQuery items;
        for (auto it = query.cbegin(); it != query.cend(); ++it) {
            items.addQueryItem(it.key(), it.value());
        }
        url.setQuery(items);
    }
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

void request(const QString& path, const QMap<QString, QString>& query, Method method,
             const std::optional<QJsonObject>& body, std::chrono::milliseconds timeout,
             ObjectCompletion completion) {
    const std::optional<QString> token = OrluneAuthStore::loadToken();
    if (!token) {
        completion(ObjectResult::failure({u"not signed in"_s}));
        return;
    }
    const std::optional<QUrl> url = makeURL(path, query);
    if (!url) {
        completion(ObjectResult::failure({u"invalid url"_s}));
        return;
    }
    ServiceHttp::Outgoing outgoing{
        .url = *url,
        .method = method == Method::Get ? "GET" : "POST",
        .timeout = timeout,
        .bearerToken = *token,
        .body = std::nullopt,
    };
    if (body) {
        outgoing.body = QJsonDocument(*body).toJson(QJsonDocument::Compact);
    }
    ServiceHttp::send(outgoing, [completion = std::move(completion)](QNetworkReply* reply) {
        completion(classify(reply));
    });
}

} // namespace OrluneAPIClient
