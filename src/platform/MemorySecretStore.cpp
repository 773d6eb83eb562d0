#include "MemorySecretStore.h"

std::optional<QString> MemorySecretStore::read(const QString& service, const QString& account) {
    const auto it = items_.constFind({service, account});
    if (it == items_.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

void MemorySecretStore::write(const QString& service, const QString& account,
                              const QString& value) {
    operations_.append(QStringLiteral("write ") + account);
    items_.insert({service, account}, value);
}

void MemorySecretStore::remove(const QString& service, const QString& account) {
    operations_.append(QStringLiteral("remove ") + account);
    items_.remove({service, account});
}
