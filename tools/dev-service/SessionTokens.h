#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Session tokens shaped like HS256 JSON web tokens: a header, a payload with "sub", "email",
// "iat" and "exp", and an HMAC-SHA256 signature under a secret only this process knows.
class SessionTokens {
public:
    explicit SessionTokens(QByteArray secret);

    static constexpr qint64 monthSeconds = 30 * 24 * 60 * 60;

    // A token for the address that expires lifetimeSeconds from now (negative: already expired).
    QString issue(const QString& email, qint64 lifetimeSeconds = monthSeconds) const;

    // The address a token was issued for, when this service signed it and it has not expired.
    std::optional<QString> verify(const QString& token) const;

    // The signing secret kept in the data folder, so sessions the app stored survive a restart
    // of the service. Made from random bytes the first time; without a folder, or when it cannot
    // be written, a fresh secret lives only as long as the process.
    static QByteArray loadOrCreateSecret(const QString& dataDir);

private:
    QByteArray sign(const QByteArray& signingInput) const;

    QByteArray secret_;
};
