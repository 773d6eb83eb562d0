#include "StatusFlash.h"

#include "OrluneTokens.h"
#include "ScreenClock.h"

StatusFlash::StatusFlash(ScreenClock& clock, QObject* screen, std::function<void()> changed)
    : clock_(clock), screen_(screen), changed_(std::move(changed)) {}

void StatusFlash::show(const QString& message) {
    message_ = message;
    changed_();
    // One check per flash: each clears only the message it put up.
    clock_.after(OrluneTokens::statusFlash, screen_, [this, message] {
        if (message_ == message) {
            message_.clear();
            changed_();
        }
    });
}
