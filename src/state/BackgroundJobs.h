#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <utility>

// Blocking work (companion commands, the disk-access probe) runs on the app's own pool, so it never
// starves the global pool that Qt uses internally, and hands its result back to the main thread.
namespace BackgroundJobs {

enum class Priority {
    utility,       // launch-time housekeeping the user did not ask for
    userInitiated, // a job the user started and is waiting for
};

// Threads the pool may run at once. Its jobs overlap instead of waiting for each other.
inline constexpr int maxThreads = 64;

QThreadPool& pool();

// Queues `task` onto the main thread; it runs only if `owner` still exists then. The application
// object outlives every window, and the guard is checked on the main thread, where owners die.
template <typename Task> void onMainThread(const QPointer<QObject>& owner, Task task) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner, task = std::move(task)]() mutable {
            if (owner) {
                task();
            }
        },
        Qt::QueuedConnection);
}

inline void lowerPriority(Priority priority) {
    QThread::currentThread()->setPriority(priority == Priority::utility ? QThread::LowPriority
                                                                        : QThread::NormalPriority);
}

// Runs `work` on the pool, then `done(result)` on the main thread, unless `owner` is gone by then.
template <typename Work, typename Done>
void run(QObject* owner, Priority priority, Work work, Done done) {
    QPointer<QObject> guard(owner);
    pool().start(
        [guard, priority, work = std::move(work), done = std::move(done)]() mutable {
            lowerPriority(priority);
            onMainThread(guard, [done = std::move(done), result = work()]() mutable {
                done(std::move(result));
            });
        },
        priority == Priority::utility ? 0 : 1);
}

} // namespace BackgroundJobs
