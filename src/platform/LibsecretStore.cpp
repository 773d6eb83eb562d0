#include "LibsecretStore.h"

#include <QByteArray>
#include <QDebug>
#include <QStringDecoder>
#include <atomic>

// glib names a struct member "signals", which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

namespace {

const SecretSchema* schema() {
    static const SecretSchema value = {
        "com.tarnwicklab.orlune",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &value;
}

// Reports a failure once per process. The message comes from D-Bus or the keyring daemon and
// names the operation and the account at most; values are never passed to it.
void consume(GError* error) {
    if (error == nullptr) {
        return;
    }
    static std::atomic_bool warned = false;
    if (!warned.exchange(true)) {
        qWarning("Secret Service unavailable, the session will not be kept: %s", error->message);
    }
    g_error_free(error);
}

} // namespace

std::optional<QString> LibsecretStore::read(const QString& service, const QString& account) {
    const QByteArray serviceBytes = service.toUtf8();
    const QByteArray accountBytes = account.toUtf8();
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(schema(), nullptr, &error, "service",
                                                            serviceBytes.constData(), "account",
                                                            accountBytes.constData(), nullptr);
    consume(error);
    if (value == nullptr) {
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(QByteArrayView(bytes, qsizetype(length)));
    secret_value_unref(value);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

void LibsecretStore::write(const QString& service, const QString& account, const QString& value) {
    const QByteArray serviceBytes = service.toUtf8();
    const QByteArray accountBytes = account.toUtf8();
    const QByteArray label = (QStringLiteral("Orlune ") + account).toUtf8();
    const QByteArray bytes = value.toUtf8();
    SecretValue* secret = secret_value_new(bytes.constData(), bytes.size(), "text/plain");
    GError* error = nullptr;
    secret_password_store_binary_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                      secret, nullptr, &error, "service", serviceBytes.constData(),
                                      "account", accountBytes.constData(), nullptr);
    secret_value_unref(secret);
    consume(error);
}

void LibsecretStore::remove(const QString& service, const QString& account) {
    const QByteArray serviceBytes = service.toUtf8();
    const QByteArray accountBytes = account.toUtf8();
    GError* error = nullptr;
    secret_password_clear_sync(schema(), nullptr, &error, "service", serviceBytes.constData(),
                               "account", accountBytes.constData(), nullptr);
    consume(error);
}
