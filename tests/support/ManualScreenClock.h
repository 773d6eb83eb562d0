#pragma once

#include "ScreenClock.h"

#include <QPointer>
#include <vector>

// A clock that stands still until advance() moves it: scheduled work runs inside advance(), at
// its due time and in order. For tests and for the screenshots tool.
class ManualScreenClock final : public ScreenClock {
public:
    explicit ManualScreenClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0),
                                                           Qt::UTC));

    QDateTime now() const override { return start_.addMSecs(elapsedMs_); }
    qint64 monotonicMs() const override { return elapsedMs_; }
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> action) override;

    // Moves time on by `step`. Every action that falls due meanwhile runs, earliest first (in
    // the order scheduled when two fall due together), with the clock showing its due time; work
    // scheduled by those actions runs too when it falls due within the step.
    void advance(std::chrono::milliseconds step);
    // Actions still waiting whose context is alive.
    int pending() const;
    // Milliseconds until the next pending action; -1 when none waits.
    qint64 nextDueInMs() const;

private:
    struct Entry {
        qint64 dueMs;
        quint64 order;
        QPointer<QObject> context;
        std::function<void()> action;
    };

    QDateTime start_;
    qint64 elapsedMs_ = 0;
    quint64 scheduled_ = 0;
    std::vector<Entry> entries_;
};
