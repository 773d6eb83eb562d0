/*
 * Issues and checks signed session tokens without recording them: whether one is valid rests on
 * its signature and the expiry it carries. Issuing and verifying both sign the exact encoded text
 * of header, dot and payload, so a token verifies only under the secret that signed it. That
 * secret is read from the data folder when a usable one is there, and otherwise generated.
 */
#include "SessionTokens.h"

#include "JsonFile.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QSaveFile>

namespace {

constexpr qsizetype secretSize = 32;
constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray randomBytes() {
    // The 32 bytes are drawn as eight 32-bit words. secretSize must stay a multiple of 4: with 33
    // the array would still hold 32 bytes and the copy below would read past its end.
    quint32 words[secretSize / sizeof(quint32)];
    QRandomGenerator::system()->fillRange(words);
    return QByteArray(reinterpret_cast<const char*>(words), secretSize);
}

// Compares without stopping at the first difference, so timing tells nothing about a signature.
bool sameBytes(const QByteArray& a, const QByteArray& b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

} // namespace

SessionTokens::SessionTokens(QByteArray secret) : secret_(std::move(secret)) {}

QString SessionTokens::issue(const QString& email, qint64 lifetimeSeconds) const {
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Lower-casing first gives spellings that differ only in case the same subject, while the
    // email field keeps the spelling it was given.
    const QByteArray subject =
        QCryptographicHash::hash(email.toLower().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QJsonObject header{{QStringLiteral("alg"), QStringLiteral("HS256")},
                             {QStringLiteral("typ"), QStringLiteral("JWT")}};
    const QJsonObject payload{{QStringLiteral("sub"), QString::fromLatin1("user-" + subject)},
                              {QStringLiteral("email"), email},
                              {QStringLiteral("iat"), now},
                              {QStringLiteral("exp"), now + lifetimeSeconds}};
    const QByteArray signingInput =
        QJsonDocument(header).toJson(QJsonDocument::Compact).toBase64(base64Url) + '.' +
        QJsonDocument(payload).toJson(QJsonDocument::Compact).toBase64(base64Url);
    return QString::fromLatin1(signingInput + '.' + sign(signingInput));
}

std::optional<QString> SessionTokens::verify(const QString& token) const {
    const QByteArray bytes = token.toLatin1();
    const QByteArrayList parts = bytes.split('.');
    if (parts.size() != 3) {
        return std::nullopt;
    }
    // The signature is computed over the text as received, before the payload is decoded, so
    // nothing in the payload is used until it matches. The header's alg is not consulted;
    // HMAC-SHA256 applies whatever it says.
    if (!sameBytes(sign(parts[0] + '.' + parts[1]), parts[2])) {
        return std::nullopt;
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        parts[1], base64Url | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return std::nullopt;
    }
    const QJsonObject payload = QJsonDocument::fromJson(*decoded).object();
    const auto expires = JsonFile::integralValue(payload.value(QStringLiteral("exp")));
    // The second named in exp already counts as expired: a token issued at 1000 for 60 seconds
    // passes at 1059 and fails at 1060.
    if (!expires || *expires <= QDateTime::currentSecsSinceEpoch()) {
        return std::nullopt;
    }
    return payload.value(QStringLiteral("email")).toString();
}

QByteArray SessionTokens::sign(const QByteArray& signingInput) const {
    return QMessageAuthenticationCode::hash(signingInput, secret_, QCryptographicHash::Sha256)
        .toBase64(base64Url);
}

QByteArray SessionTokens::loadOrCreateSecret(const QString& dataDir) {
    if (dataDir.isEmpty() || !QDir().mkpath(dataDir)) {
        return randomBytes();
    }
    const QString path = QDir(dataDir).filePath(QStringLiteral("signing-secret"));
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        // Reading one byte more than needed exposes an oversized file: 33 bytes come back, the
        // size check fails and a new secret is made.
        const QByteArray secret = existing.read(secretSize + 1);
        if (secret.size() == secretSize) {
            return secret;
        }
    }
    const QByteArray secret = randomBytes();
    // QSaveFile puts the bytes under the real name only on commit, so an interrupted write leaves
    // no partial secret there.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write(secret);
        file.commit();
    }
    return secret;
}
