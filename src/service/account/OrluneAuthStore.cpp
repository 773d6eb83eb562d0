#include "OrluneAuthStore.h"

#include "SecretStore.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <atomic>

namespace {

std::atomic<SecretStore*> backend = nullptr;

std::optional<QString> read(QLatin1StringView account) {
    SecretStore* store = backend.load();
    if (store == nullptr) {
        return std::nullopt;
    }
    return store->read(OrluneAuthStore::service, account);
}

void remove(QLatin1StringView account) {
    if (SecretStore* store = backend.load()) {
        store->remove(OrluneAuthStore::service, account);
    }
}

// Delete first so that exactly one item per account remains.
void write(QLatin1StringView account, const QString& value) {
    remove(account);
    if (SecretStore* store = backend.load()) {
        store->write(OrluneAuthStore::service, account, value);
    }
}

double nowSeconds() {
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// The stored token when the session is usable. An expired one is removed with the rest of the
// session; an empty one fails the gate but stays.
std::optional<QString> usableToken() {
    std::optional<QString> token = read(OrluneAuthStore::tokenAccount);
    if (!token || token->isEmpty()) {
        return std::nullopt;
    }
    if (OrluneAuthStore::isExpired(*token, nowSeconds())) {
        // Token first: if the process stops half-way, what is left no longer counts as a session.
        OrluneAuthStore::clear();
        return std::nullopt;
    }
    return token;
}

} // namespace

namespace OrluneAuthStore {

void setBackend(SecretStore* store) {
    backend.store(store);
}

void save(const OrluneSession& session) {
    write(tokenAccount, session.token);
    write(emailAccount, session.email);
    write(usernameAccount, session.username);
}

void clear() {
    remove(tokenAccount);
    remove(emailAccount);
    remove(usernameAccount);
}

std::optional<QString> loadToken() {
    return usableToken();
}

bool isAuthenticated() {
    return usableToken().has_value();
}

bool isExpired(const QString& token, double nowSeconds) {
    const QStringList pieces = token.split(u'.', Qt::SkipEmptyParts);
    if (pieces.size() < 2) {
        return true;
    }
    // base64url to standard Base64 with its padding; a character outside the alphabet (any
    // non-ASCII one included) then fails the strict decode.
    QByteArray payload = pieces.at(1).toLatin1();
    payload.replace('-', '+').replace('_', '/');
    payload.append(QByteArray((4 - payload.size() % 4) % 4, '='));
    const auto decoded =
        QByteArray::fromBase64Encoding(payload, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(decoded.decoded);
    if (!document.isObject()) {
        return false;
    }
    const QJsonValue exp = document.object().value(QLatin1StringView("exp"));
    if (!exp.isDouble()) {
        return false;
    }
    return nowSeconds * 1000.0 - 30000.0 > exp.toDouble() * 1000.0;
}

} // namespace OrluneAuthStore
