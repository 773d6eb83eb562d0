#pragma once

#include "APIError.h"
#include "Result.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

// The authenticated client of the Orlune service. Every endpoint goes through request(), which
// adds the session's bearer token, sends one JSON request and hands back the answer object or one
// user-facing error. Main thread only; completions run on the main thread.
namespace OrluneAPIClient {

using ObjectResult = Result<QJsonObject, APIError>;
using ObjectCompletion = std::function<void(const ObjectResult&)>;

enum class Method { Get, Post };

QUrl baseURL();

// The origin with the path (a leading "/" added when missing; percent escapes in it are kept)
// and one query item per entry; no "?" when the query is empty. None when no URL can be formed.
std::optional<QUrl> makeURL(const QString& path, const QMap<QString, QString>& query = {});

// Sends one request and calls `completion` exactly once. Without a usable session ("not signed
// in") or a URL ("invalid url") it is called before request() returns and nothing is sent;
// every other outcome arrives after request() has returned:
// - the transfer failed: the platform's description of the failure;
// - 2xx: the answer's top-level object, or an empty object when the body is not one;
// - any other status: the answer's "error" string, else "request failed (<status>)".
void request(const QString& path, const QMap<QString, QString>& query, Method method,
             const std::optional<QJsonObject>& body, std::chrono::milliseconds timeout,
             ObjectCompletion completion);

} // namespace OrluneAPIClient
