#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

// Frees whoever is stuck opening a FIFO to read: if the guard is still alive after `patience`,
// it opens the FIFO's write end (which lets a waiting open return) and closes it again (which
// ends any read). A test then fails on fired() instead of stalling the whole run.
class FifoWatchdog {
public:
    FifoWatchdog(const QString& fifo, std::chrono::milliseconds patience)
        : path_(QFile::encodeName(fifo)), thread_([this, patience] { watch(patience); }) {}

    ~FifoWatchdog() {
        {
            const std::lock_guard lock(mutex_);
            over_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }

    FifoWatchdog(const FifoWatchdog&) = delete;
    FifoWatchdog& operator=(const FifoWatchdog&) = delete;

    bool fired() const {
        const std::lock_guard lock(mutex_);
        return fired_;
    }

private:
    void watch(std::chrono::milliseconds patience) {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, patience, [this] { return over_; })) {
            return;
        }
        fired_ = true;
        // A write end opens without waiting only while someone has the read end open; keep
        // trying until the stuck reader is freed or the guard goes.
        while (!over_) {
            const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
            }
            wake_.wait_for(lock, std::chrono::milliseconds(50), [this] { return over_; });
        }
    }

    const QByteArray path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool over_ = false;
    bool fired_ = false;
    std::thread thread_; // last: it starts once the rest is set up
};
