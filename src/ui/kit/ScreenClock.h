#pragma once

#include <QDateTime>
#include <QObject>
#include <chrono>
#include <functional>

// Where screens read the time and schedule their delayed work (status lines that clear
// themselves, polling), so tests can hold time still and move it on by hand. The app uses
// system(); tests hand a ManualScreenClock to the screen factories and the windows' release
// (setCurrent()). Needs no Qt Quick, so the sign-in window's module can use it. GUI thread only.
class ScreenClock {
public:
    virtual ~ScreenClock() = default;

    // The current wall time, in UTC.
    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that never jumps back; only differences are meaningful.
    virtual qint64 monotonicMs() const = 0;
    // Runs `action` once on the GUI thread after `delay`, unless `context` is destroyed first
    // (a screen that goes away takes its pending work with it).
    virtual void after(std::chrono::milliseconds delay, QObject* context,
                       std::function<void()> action) = 0;

    // System time and Qt timers.
    static ScreenClock& system();

    // The clock of the screens and the windows' release: system() unless a test or the
    // screenshots tool sets another (nullptr restores the system clock). The clock must outlive
    // its use.
    static ScreenClock& current();
    static void setCurrent(ScreenClock* clock);
};
