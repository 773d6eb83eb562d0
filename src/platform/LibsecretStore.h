#pragma once

#include "SecretStore.h"

// The desktop's Secret Service (GNOME Keyring, KWallet), through libsecret's synchronous calls.
// Items live in the default collection under one schema with the attributes "service" and
// "account". When no Secret Service answers, every call fails silently; the first failure in the
// process logs one warning, which never carries a stored value.
class LibsecretStore final : public SecretStore {
public:
    std::optional<QString> read(const QString& service, const QString& account) override;
    void write(const QString& service, const QString& account, const QString& value) override;
    void remove(const QString& service, const QString& account) override;
};
