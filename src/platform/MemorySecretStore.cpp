/*
 * Answers from a hash keyed by service and account. Each call is logged before refusals are
 * considered, and the general refusal is tested ahead of the write-only one, so a write it rejects
 * does not use up the write allowance.
 */
#include "MemorySecretStore.h"

SecretStore::Read MemorySecretStore::read(const QString& service, const QString& account) {
    operations_.append(QStringLiteral("read ") + account);
    if (refusal_ != Status::ok) {
        return {refusal_, std::nullopt};
    }
    const auto it = items_.constFind({service, account});
    if (it == items_.constEnd()) {
        return {};
    }
    return {Status::ok, *it};
}

SecretStore::Status MemorySecretStore::write(const QString& service, const QString& account,
                                             const QString& value) {
    operations_.append(QStringLiteral("write ") + account);
    if (refusal_ != Status::ok) {
        return refusal_;
    }
    // With two writes allowed, the counter passes at 2 and 1 and refuses at 0. It is untouched
    // while no write refusal is set.
    if (writeRefusal_ != Status::ok && writesAllowed_-- <= 0) {
        return writeRefusal_;
    }
    items_.insert({service, account}, value);
    return Status::ok;
}

SecretStore::Status MemorySecretStore::remove(const QString& service, const QString& account) {
    operations_.append(QStringLiteral("remove ") + account);
    // Removing an absent key changes nothing and still returns ok.
    if (refusal_ == Status::ok) {
        items_.remove({service, account});
    }
    return refusal_;
}
