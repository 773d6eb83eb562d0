/*
 * Reads, writes and removes keyring items through libsecret's blocking calls. Each operation first
 * connects to the service; reading and removing then search by attributes, while writing goes to
 * the default collection. Every step reports a Status, and libsecret errors pass through consume,
 * which frees them, so an error must not be used after that call. Small owning types release the
 * GLib objects on every early return.
 */
#include "LibsecretStore.h"

#include <QByteArray>
#include <QDebug>
#include <QStringDecoder>
#include <atomic>
#include <memory>

// glib names a struct member "signals", which Qt defines as a keyword.
#undef signals
#include <libsecret/secret.h>

namespace {

using Status = SecretStore::Status;

// The entry with a null name ends the attribute list. The struct is static because libsecret is
// handed a pointer to it. With SECRET_SCHEMA_NONE the schema's name takes part in matching, so
// changing it would hide items stored earlier.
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

// unique_ptr does not call its deleter on null, so g_object_unref never sees a null pointer here.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectUnref>;

// Owns both the list nodes and one reference to each item. An empty list is a null pointer, which
// g_list_free_full accepts. Copying is disabled because two owners would release the items twice.
struct ItemList {
    GList* items = nullptr;
    ItemList() = default;
    ~ItemList() { g_list_free_full(items, g_object_unref); }
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;
};

// Members are initialised in declaration order, so the byte arrays must stay above `table`, which
// is built from their pointers.
struct Attributes {
    Attributes(const QString& service, const QString& account)
        : serviceBytes(service.toUtf8()), accountBytes(account.toUtf8()),
          table(secret_attributes_build(schema(), "service", serviceBytes.constData(), "account",
                                        accountBytes.constData(), nullptr)) {}
    ~Attributes() { g_hash_table_unref(table); }
    Attributes(const Attributes&) = delete;
    Attributes& operator=(const Attributes&) = delete;

    const QByteArray serviceBytes;
    const QByteArray accountBytes;
    GHashTable* const table;
};

// Whether the error says that nothing answers on the bus, rather than that a keyring refused.
bool meansUnavailable(const GError* error) {
    // Any G_IO_ERROR counts, but only the listed D-Bus codes do. Another one, such as access
    // denied, keeps the meaning the calling step gave it.
    return error->domain == G_IO_ERROR ||
           (error->domain == G_DBUS_ERROR &&
            (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN ||
             error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
             error->code == G_DBUS_ERROR_NO_REPLY || error->code == G_DBUS_ERROR_NO_SERVER ||
             error->code == G_DBUS_ERROR_DISCONNECTED || error->code == G_DBUS_ERROR_TIMEOUT ||
             error->code == G_DBUS_ERROR_TIMED_OUT ||
             error->code == G_DBUS_ERROR_SPAWN_EXEC_FAILED ||
             error->code == G_DBUS_ERROR_SPAWN_CHILD_EXITED ||
             error->code == G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND));
}

// Turns a failure into a status, frees the error and reports the first unavailable store once
// per process. The message comes from D-Bus or the keyring daemon and names the operation and
// the account at most; values are never passed to it. `otherwise` is what any other error means
// for the step that failed.
Status consume(GError* error, Status otherwise) {
    // A locked keyring and an unreachable service override the caller's meaning. If creating a
    // collection fails with `otherwise` set to declined, a lost bus still gives unavailable.
    Status status = otherwise;
    if (error->domain == SECRET_ERROR && error->code == SECRET_ERROR_IS_LOCKED) {
        status = Status::locked;
    } else if (meansUnavailable(error)) {
        status = Status::unavailable;
    }
    if (status == Status::unavailable) {
        static std::atomic_bool warned = false;
        // exchange() returns the old value, so only one thread logs even when several fail
        // together.
        if (!warned.exchange(true)) {
            qWarning("Secret Service unavailable, the session will not be kept: %s",
                     error->message);
        }
    }
    g_error_free(error);
    return status;
}

// The service with an open session (needed to move secrets), or the failure.
GPtr<SecretService> connect(Status& status) {
    GError* error = nullptr;
    GPtr<SecretService> service(
        secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
    // The status is always overwritten, so callers can test the pointer and then return the status
    // as the reason.
    status = error ? consume(error, Status::unavailable) : Status::ok;
    return status == Status::ok ? std::move(service) : nullptr;
}

// Every item of the schema with these attributes, in any collection, after one unlock prompt
// for the locked ones.
Status search(SecretService* service, const Attributes& attributes, bool loadSecrets,
              ItemList& found) {
    // SEARCH_ALL asks for every match rather than one, which remove needs. Secrets are loaded only
    // for read; removal has no use for them.
    int flags = SECRET_SEARCH_ALL | SECRET_SEARCH_UNLOCK;
    if (loadSecrets) {
        flags |= SECRET_SEARCH_LOAD_SECRETS;
    }
    GError* error = nullptr;
    found.items = secret_service_search_sync(service, schema(), attributes.table,
                                             SecretSearchFlags(flags), nullptr, &error);
    if (error) {
        return consume(error, Status::unavailable);
    }
    // An item still locked after the unlock attempt makes the whole search locked, even if others
    // opened. The list stays in `found`, whose owner frees it. With no match the loop does not
    // run, and the result is ok with an empty list.
    for (GList* it = found.items; it != nullptr; it = it->next) {
        if (secret_item_get_locked(SECRET_ITEM(it->data))) {
            return Status::locked;
        }
    }
    return Status::ok;
}

// The default collection, created (one prompt) when the desktop has none and unlocked (one
// prompt) when it is locked.
GPtr<SecretCollection> defaultCollection(SecretService* service, Status& status) {
    GError* error = nullptr;
    GPtr<SecretCollection> collection(secret_collection_for_alias_sync(
        service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
    if (error) {
        status = consume(error, Status::unavailable);
        return nullptr;
    }
    // Null without an error means that no collection has the default alias, which is not a
    // failure. `error` is still null here, as GLib requires before it is passed to another call.
    if (!collection) {
        collection.reset(
            secret_collection_create_sync(service, "Default keyring", SECRET_COLLECTION_DEFAULT,
                                          SECRET_COLLECTION_CREATE_NONE, nullptr, &error));
        // A dismissed prompt comes back as an error about the collection it did not create.
        if (!collection) {
            // Creation can also return nothing without setting an error, so both cases have to be
            // handled before consume dereferences it.
            status = error ? consume(error, Status::declined) : Status::declined;
            return nullptr;
        }
    }
    if (secret_collection_get_locked(collection.get())) {
        // A one-node list on the stack that borrows the collection; it must not be passed to a
        // GLib free function.
        GList single{collection.get(), nullptr, nullptr};
        GList* unlocked = nullptr;
        secret_service_unlock_sync(service, &single, nullptr, &unlocked, &error);
        // Recorded before the list is freed. The returned list holds its own references and is
        // released before the error check, so neither exit leaks it.
        const bool done = unlocked != nullptr;
        g_list_free_full(unlocked, g_object_unref);
        if (error) {
            status = consume(error, Status::locked);
            return nullptr;
        }
        // No error and nothing unlocked is reported as locked, so write stops before trying to
        // store anything.
        if (!done) {
            status = Status::locked;
            return nullptr;
        }
    }
    status = Status::ok;
    return collection;
}

} // namespace

SecretStore::Read LibsecretStore::read(const QString& serviceName, const QString& account) {
    Status status = Status::ok;
    const GPtr<SecretService> service = connect(status);
    if (!service) {
        return {status, std::nullopt};
    }
    const Attributes attributes(serviceName, account);
    ItemList found;
    status = search(service.get(), attributes, true, found);
    // No match returns ok with no value, which lets the caller tell an absent item from a keyring
    // that failed.
    if (status != Status::ok || found.items == nullptr) {
        return {status, std::nullopt};
    }
    // Takes the first match. The value comes with a reference of its own, released below once the
    // text has been decoded.
    SecretValue* value = secret_item_get_secret(SECRET_ITEM(found.items->data));
    if (value == nullptr) {
        return {};
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    // Stateless makes an incomplete sequence at the end an error instead of holding it for a later
    // call: a secret ending in a lone 0xC3 byte is rejected.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Assigning to a QString performs the decoding here, so the bytes may be released next and
    // hasError() has its answer. The explicit length means no terminating zero is needed.
    QString text = decoder.decode(QByteArrayView(bytes, qsizetype(length)));
    secret_value_unref(value);
    // Bytes that are not valid UTF-8 give the same result as an item without a secret, not a
    // partly decoded string.
    if (decoder.hasError()) {
        return {};
    }
    return {Status::ok, text};
}

SecretStore::Status LibsecretStore::write(const QString& serviceName, const QString& account,
                                          const QString& value) {
    Status status = Status::ok;
    const GPtr<SecretService> service = connect(status);
    if (!service) {
        return status;
    }
    // Any creation or unlock prompt happens here, before the secret is copied into a SecretValue.
    const GPtr<SecretCollection> collection = defaultCollection(service.get(), status);
    if (!collection) {
        return status;
    }
    const Attributes attributes(serviceName, account);
    // The label is the item's display name; searches use the attributes instead, so it plays no
    // part in finding the item.
    const QByteArray label = (QStringLiteral("Orlune ") + account).toUtf8();
    const QByteArray bytes = value.toUtf8();
    SecretValue* secret = secret_value_new(bytes.constData(), bytes.size(), "text/plain");
    GError* error = nullptr;
    GPtr<SecretItem> item(secret_item_create_sync(collection.get(), schema(), attributes.table,
                                                  label.constData(), secret,
                                                  SECRET_ITEM_CREATE_NONE, nullptr, &error));
    // Drops this function's reference whether or not the item was created, hence its place before
    // the error check.
    secret_value_unref(secret);
    if (error) {
        return consume(error, Status::unavailable);
    }
    return item ? Status::ok : Status::unavailable;
}

SecretStore::Status LibsecretStore::remove(const QString& serviceName, const QString& account) {
    Status status = Status::ok;
    const GPtr<SecretService> service = connect(status);
    if (!service) {
        return status;
    }
    const Attributes attributes(serviceName, account);
    ItemList found;
    status = search(service.get(), attributes, false, found);
    // If any match stays locked, nothing is deleted.
    if (status != Status::ok) {
        return status;
    }
    // Deletes every match, and finding none is a success. A failure ends the loop, so items before
    // it are already gone; calling again searches afresh and handles those that remain.
    for (GList* it = found.items; it != nullptr; it = it->next) {
        GError* error = nullptr;
        secret_item_delete_sync(SECRET_ITEM(it->data), nullptr, &error);
        if (error) {
            return consume(error, Status::unavailable);
        }
    }
    return Status::ok;
}
