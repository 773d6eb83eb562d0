#pragma once

#include "SecretStore.h"

// The desktop's Secret Service (GNOME Keyring, KWallet), through libsecret's synchronous calls,
// which block while the keyring shows a prompt: run them off the UI thread.
//
// Items are written to the default collection under one schema with the attributes "service"
// and "account". A desktop without a default collection gets one, which takes one prompt; a
// locked collection is unlocked, which takes one prompt. A dismissed prompt is reported, never
// retried, and gnome-keyring reports a prompt it could not show as dismissed. When no Secret
// Service answers, the first failure in the process logs one warning, which never carries a
// stored value.
class LibsecretStore final : public SecretStore {
public:
    bool blocks() const override { return true; }
    Read read(const QString& service, const QString& account) override;
    Status write(const QString& service, const QString& account, const QString& value) override;
    Status remove(const QString& service, const QString& account) override;
};
