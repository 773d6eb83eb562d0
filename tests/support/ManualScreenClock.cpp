/*
 * Keeps time as a count of milliseconds that advance() alone changes, and a list of actions with
 * their due times. after() only adds to the list; advance() picks the earliest due entry again
 * after each action, so newly scheduled work takes its place in the order.
 */
#include "ManualScreenClock.h"

#include <algorithm>

ManualScreenClock::ManualScreenClock(QDateTime start) : start_(std::move(start)) {}

void ManualScreenClock::after(std::chrono::milliseconds delay, QObject* context,
                              std::function<void()> action) {
    // A negative delay counts as zero. The running number settles ties between equal due times.
    entries_.push_back({elapsedMs_ + std::max<qint64>(0, delay.count()), scheduled_++,
                        QPointer<QObject>(context), std::move(action)});
}

void ManualScreenClock::advance(std::chrono::milliseconds step) {
    const qint64 target = elapsedMs_ + std::max<qint64>(0, step.count());
    while (true) {
        std::erase_if(entries_, [](const Entry& entry) { return !entry.context; });
        const auto next =
            std::min_element(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
                return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
            });
        // Work due exactly at the target still runs. With actions due at 30 and 80, advance(100)
        // from 0 runs them at 30 and 80 and ends at 100.
        if (next == entries_.end() || next->dueMs > target) {
            break;
        }
        // Taken out before it runs: the action may schedule more work.
        Entry entry = std::move(*next);
        entries_.erase(next);
        elapsedMs_ = std::max(elapsedMs_, entry.dueMs);
        if (entry.context) {
            entry.action();
        }
    }
    elapsedMs_ = target;
}

int ManualScreenClock::pending() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) {
        return !entry.context.isNull();
    }));
}

// 0 means due now, so -1 is free to mean that nothing waits.
qint64 ManualScreenClock::nextDueInMs() const {
    qint64 next = -1;
    for (const Entry& entry : entries_) {
        if (entry.context && (next < 0 || entry.dueMs < next)) {
            next = entry.dueMs;
        }
    }
    return next < 0 ? -1 : next - elapsedMs_;
}
