/*
 * Holds the lookups and JSON conversions behind ServiceRequest and ServiceReply. A request keeps
 * its body as raw bytes and parses it only when jsonBody() is called, so the record can show even
 * a malformed one. The reply builders write compact JSON and leave the content type at its
 * default.
 */
#include "Exchange.h"

#include <QJsonDocument>

QByteArray ServiceRequest::header(const QByteArray& lowerCaseName) const {
    QByteArrayList values;
    for (const auto& [name, value] : headers) {
        if (name == lowerCaseName) {
            values.append(value);
        }
    }
    return values.join(", ");
}

// The first item wins when a name is repeated, and an absent name looks the same as an empty
// value.
QString ServiceRequest::queryValue(const QString& name) const {
    for (const auto& [key, value] : query) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

std::optional<QJsonObject> ServiceRequest::jsonBody() const {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // An empty body is a parse error and so gives none, as does valid JSON whose top level is an
    // array.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    return document.object();
}

QJsonObject ServiceRequest::toJson() const {
    QJsonObject queryObject;
    for (const auto& [key, value] : query) {
        // insert() overwrites, so for ?a=1&a=2 the record shows 2 while queryValue() returns 1.
        queryObject.insert(key, value);
    }
    QJsonObject headerObject;
    for (const auto& [name, value] : headers) {
        const QString key = QString::fromLatin1(name);
        // header() already joins the repeats, so the first occurrence stores the full value and
        // later ones have nothing to add.
        if (!headerObject.contains(key)) {
            headerObject.insert(key, QString::fromUtf8(header(name)));
        }
    }
    return {{QStringLiteral("method"), method},
            {QStringLiteral("path"), path},
            {QStringLiteral("raw_path"), rawPath},
            {QStringLiteral("query"), queryObject},
            {QStringLiteral("headers"), headerObject},
            {QStringLiteral("body"), QString::fromUtf8(body)}};
}

ServiceReply ServiceReply::json(const QJsonObject& object, int status) {
    return {.status = status, .body = QJsonDocument(object).toJson(QJsonDocument::Compact)};
}

ServiceReply ServiceReply::json(const QJsonArray& array, int status) {
    return {.status = status, .body = QJsonDocument(array).toJson(QJsonDocument::Compact)};
}

ServiceReply ServiceReply::error(int status, const QString& message) {
    return json(QJsonObject{{QStringLiteral("error"), message}}, status);
}
