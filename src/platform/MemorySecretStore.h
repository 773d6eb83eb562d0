#pragma once

#include "SecretStore.h"

#include <QHash>
#include <QPair>
#include <QStringList>

// Keeps the items in memory for the life of the object. It also records the order of the writes
// and removals (never the values), so callers' sequencing can be checked.
class MemorySecretStore final : public SecretStore {
public:
    std::optional<QString> read(const QString& service, const QString& account) override;
    void write(const QString& service, const QString& account, const QString& value) override;
    void remove(const QString& service, const QString& account) override;

    // Entries such as "write orlune_token" or "remove orlune_email", oldest first.
    QStringList operations() const { return operations_; }
    void clearOperations() { operations_.clear(); }
    qsizetype itemCount() const { return items_.size(); }

private:
    QHash<QPair<QString, QString>, QString> items_;
    QStringList operations_;
};
