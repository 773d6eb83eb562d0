#pragma once

#include "SecretStore.h"

#include <QHash>
#include <QPair>
#include <QStringList>

// Keeps the items in memory for the life of the object. It also records the order of the calls
// (never the values), so callers' sequencing can be checked, and can be told to refuse calls the
// way a keyring does.
class MemorySecretStore final : public SecretStore {
public:
    bool blocks() const override { return false; }
    Read read(const QString& service, const QString& account) override;
    Status write(const QString& service, const QString& account, const QString& value) override;
    Status remove(const QString& service, const QString& account) override;

    // Every later call fails with `status` and changes nothing; ok lets calls through again.
    void refuseWith(Status status) { refusal_ = status; }
    // Lets `allowed` more writes through, then fails every write with `status`.
    void refuseWritesWith(Status status, int allowed = 0) {
        writeRefusal_ = status;
        writesAllowed_ = allowed;
    }

    // Entries such as "read orlune_token", "write orlune_token" or "remove orlune_email", oldest
    // first; refused calls are listed too.
    QStringList operations() const { return operations_; }
    void clearOperations() { operations_.clear(); }
    qsizetype itemCount() const { return items_.size(); }

private:
    QHash<QPair<QString, QString>, QString> items_;
    QStringList operations_;
    Status refusal_ = Status::ok;
    Status writeRefusal_ = Status::ok;
    int writesAllowed_ = 0;
};
