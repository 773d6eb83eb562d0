#pragma once

#include <QObject>
#include <chrono>
#include <functional>

// The Read screen's delayed work (compile polls, status clean-ups) goes through this, so tests
// move time on by hand instead of waiting.
class ReadClock {
public:
    virtual ~ReadClock() = default;
    // Runs `task` once on the GUI thread after `delay`, unless `context` is gone by then.
    virtual void after(std::chrono::milliseconds delay, QObject* context,
                       std::function<void()> task) = 0;
};

// Real time, through Qt's single-shot timers.
class SystemReadClock final : public ReadClock {
public:
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> task) override;
};
