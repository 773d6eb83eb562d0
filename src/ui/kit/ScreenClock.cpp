/*
 * Supplies the real clock, built on first use, and a process-wide pointer through which another
 * clock can take its place for callers of current().
 */
#include "ScreenClock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace {

class SystemClock final : public ScreenClock {
public:
    // elapsed() needs a started timer, so counting begins at construction.
    SystemClock() { started_.start(); }

    QDateTime now() const override { return QDateTime::currentDateTimeUtc(); }
    qint64 monotonicMs() const override { return started_.elapsed(); }
    void after(std::chrono::milliseconds delay, QObject* context,
               std::function<void()> action) override {
        // A precise timer, so a 2.5 s status line does not linger for up to 5 % more.
        QTimer::singleShot(delay, Qt::PreciseTimer, context, std::move(action));
    }

private:
    QElapsedTimer started_;
};

// Borrowed and never deleted here; null stands for system().
ScreenClock* chosen = nullptr;

} // namespace

ScreenClock& ScreenClock::system() {
    static SystemClock clock;
    return clock;
}

ScreenClock& ScreenClock::current() {
    return chosen ? *chosen : system();
}

void ScreenClock::setCurrent(ScreenClock* clock) {
    chosen = clock;
}
