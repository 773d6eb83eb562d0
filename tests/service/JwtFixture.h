#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

// Tokens shaped like the service's: header, payload and signature, each base64url without
// padding. Only the payload matters to the app.
namespace JwtFixture {

inline QString piece(const QByteArray& bytes) {
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

inline QString withPayloadPiece(const QString& payload) {
    return piece(R"({"alg":"HS256","typ":"JWT"})") + u'.' + payload + u'.' +
           piece("signature-bytes");
}

inline QString withPayload(const QJsonObject& payload) {
    return withPayloadPiece(piece(QJsonDocument(payload).toJson(QJsonDocument::Compact)));
}

inline double now() {
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// A token whose "exp" lies the given number of seconds from now (negative: in the past).
inline QString expiringIn(double seconds) {
    return withPayload({{QStringLiteral("sub"), QStringLiteral("juno")},
                        {QStringLiteral("exp"), qint64(now() + seconds)}});
}

} // namespace JwtFixture
