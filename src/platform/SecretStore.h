#pragma once

#include <QString>
#include <optional>

// A per-user secure store of short strings, each filed under a service name and an account.
// Calls may block (a desktop keyring can put up a prompt and wait for the user), so callers run
// them off the UI thread unless blocks() says otherwise. Each call raises at most one prompt, and
// every call reports why it failed, so a caller can stop at the first refusal.
class SecretStore {
public:
    enum class Status {
        ok,
        locked,      // the keyring stayed locked (its unlock prompt was dismissed or failed)
        unavailable, // no keyring answers
        declined,    // there is no keyring yet and the prompt to create one was dismissed
    };

    struct Read {
        Status status = Status::ok;
        // None when there is no item, the call failed, or the stored bytes are not UTF-8.
        std::optional<QString> value;
    };

    virtual ~SecretStore() = default;

    // False for stores that answer at once; those are called on the caller's thread.
    virtual bool blocks() const = 0;

    virtual Read read(const QString& service, const QString& account) = 0;
    // Adds an item holding the UTF-8 bytes of the value.
    virtual Status write(const QString& service, const QString& account, const QString& value) = 0;
    // Removes every item filed under the service name and account.
    virtual Status remove(const QString& service, const QString& account) = 0;
};
