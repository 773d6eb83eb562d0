/*
 * Hands each delayed task to a Qt single-shot timer tied to its context.
 */
#include "ReadClock.h"

#include <QTimer>

void SystemReadClock::after(std::chrono::milliseconds delay, QObject* context,
                            std::function<void()> task) {
    QTimer::singleShot(delay, context, std::move(task));
}
