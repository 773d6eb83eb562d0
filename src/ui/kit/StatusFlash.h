#pragma once

#include <QString>
#include <functional>

class QObject;
class ScreenClock;

// A screen's status line that clears itself: a message shows for the flash time unless a newer,
// different one replaced it, and a repeat of the same message goes when the first one's time is
// up. Lives inside the screen it belongs to. GUI thread only.
class StatusFlash {
public:
    // `screen` takes pending clears with it when it goes; `changed` runs whenever the line does.
    StatusFlash(ScreenClock& clock, QObject* screen, std::function<void()> changed);

    const QString& message() const { return message_; }
    void show(const QString& message);

private:
    ScreenClock& clock_;
    QObject* screen_;
    std::function<void()> changed_;
    QString message_;
};
