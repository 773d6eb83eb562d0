#pragma once

#include <QString>
#include <optional>

// A per-user secure store of short strings, each filed under a service name and an account.
// Failures are silent: a read that fails is absent, a failed write or removal leaves nothing
// behind that a later read would notice.
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // The stored string, or none when there is no item, the store cannot be reached, or the
    // stored bytes are not UTF-8.
    virtual std::optional<QString> read(const QString& service, const QString& account) = 0;
    // Adds an item holding the UTF-8 bytes of the value.
    virtual void write(const QString& service, const QString& account, const QString& value) = 0;
    // Removes every item filed under the service name and account.
    virtual void remove(const QString& service, const QString& account) = 0;
};
