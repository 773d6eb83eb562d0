#include "OrluneAPIClient.h"

#include "OrluneAuthStore.h"
#include "ServiceHttp.h"
#include "ServiceOrigin.h"

#include <QJsonDocument>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

using OrluneAPIClient::ObjectResult;

ObjectResult classify(const ServiceHttp::Received& received) {
    if (received.failure) {
        return ObjectResult::failure({*received.failure});
    }
    if (!received.status) {
        return ObjectResult::failure({u"network error"_s});
    }
    const int status = *received.status;
    // The content type is not consulted: whatever is not a JSON object reads as an empty one.
    const QJsonDocument document = QJsonDocument::fromJson(received.body);
    const QJsonObject object = document.isObject() ? document.object() : QJsonObject();
    if (status >= 200 && status <= 299) {
        return ObjectResult::success(object);
    }
    const QJsonValue error = object.value("error"_L1);
    if (error.isString()) {
        return ObjectResult::failure({error.toString()});
    }
    return ObjectResult::failure({u"request failed ("_s + QString::number(status) + u')'});
}

// A segment that URLs resolve ("." or "..", escaped or not) would take the request to another
// route, and an empty one inside the path means a part of the route is missing.
bool routable(const QString& path) {
    const QStringList segments = path.split(u'/');
    for (qsizetype i = 1; i < segments.size(); ++i) {
        const QString segment = QUrl::fromPercentEncoding(segments.at(i).toUtf8());
        const bool last = i == segments.size() - 1;
        if ((segment.isEmpty() && !last) || segment == "."_L1 || segment == ".."_L1) {
            return false;
        }
    }
    return true;
}

// Names and values are text: everything outside the unreserved characters is escaped, "%" and
// "+" included. QUrlQuery would take "%2F" in a value for an escape already made, and many
// servers read "+" as a space.
QString queryText(const QMap<QString, QString>& query) {
    QStringList items;
    for (auto it = query.cbegin(); it != query.cend(); ++it) {
        items << QString::fromLatin1(QUrl::toPercentEncoding(it.key()) + '=' +
                                     QUrl::toPercentEncoding(it.value()));
    }
    return items.join(u'&');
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
    const QString rooted = path.startsWith(u'/') ? path : u'/' + path;
    if (!routable(rooted)) {
        return std::nullopt;
    }
    url.setPath(rooted, QUrl::TolerantMode);
    if (!query.isEmpty()) {
        url.setQuery(queryText(query), QUrl::StrictMode);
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
    if (!ServiceHttp::isValidToken(*token)) {
        completion(ObjectResult::failure(
            {u"the saved session is not valid \u2014 sign out and sign in again"_s}));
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
    ServiceHttp::send<ObjectResult>(outgoing, classify, std::move(completion));
}

} // namespace OrluneAPIClient
