#pragma once

#include "ReadClock.h"

#include <QList>
#include <QPointer>
#include <algorithm>

// A clock the test moves by hand: tasks run in the order they fall due, as advance() passes
// them, and not at all once their context is gone.
class ManualClock final : public ReadClock {
public:
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> task) override {
        tasks_ << Task{now_ + delay.count(), next_++, context, std::move(task)};
    }

    void advance(qint64 ms) {
        const qint64 until = now_ + ms;
        while (true) {
            const auto due =
                std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
                    return a.due != b.due ? a.due < b.due : a.order < b.order;
                });
            if (due == tasks_.end() || due->due > until) {
                break;
            }
            Task task = std::move(*due);
            tasks_.erase(due);
            now_ = task.due;
            if (task.context) {
                task.run();
            }
        }
        now_ = until;
    }

    qsizetype pending() const { return tasks_.size(); }

private:
    struct Task {
        qint64 due;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    QList<Task> tasks_;
    qint64 now_ = 0;
    quint64 next_ = 0;
};
