#pragma once

#include "MemorySecretStore.h"

#include <QCoreApplication>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <type_traits>

// A store that blocks like a keyring with a prompt up: while held, every call waits until the
// test releases it. The items live in a MemorySecretStore.
class GatedSecretStore final : public SecretStore {
public:
    bool blocks() const override { return true; }

    Read read(const QString& service, const QString& account) override {
        return pass([&] { return inner_.read(service, account); });
    }
    Status write(const QString& service, const QString& account, const QString& value) override {
        return pass([&] { return inner_.write(service, account, value); });
    }
    Status remove(const QString& service, const QString& account) override {
        return pass([&] { return inner_.remove(service, account); });
    }

    void hold() {
        QMutexLocker lock(&mutex_);
        held_ = true;
    }
    void release() {
        QMutexLocker lock(&mutex_);
        held_ = false;
        opened_.wakeAll();
    }

    // The wrapped store; only touch it while no call is in flight.
    MemorySecretStore& inner() { return inner_; }
    bool calledOnMainThread() const {
        QMutexLocker lock(&mutex_);
        return calledOnMainThread_;
    }

private:
    template <typename Call> std::invoke_result_t<Call> pass(Call call) {
        QMutexLocker lock(&mutex_);
        while (held_) {
            opened_.wait(&mutex_);
        }
        calledOnMainThread_ |= QThread::currentThread() == QCoreApplication::instance()->thread();
        return call();
    }

    mutable QMutex mutex_;
    QWaitCondition opened_;
    bool held_ = false;
    bool calledOnMainThread_ = false;
    MemorySecretStore inner_;
};
