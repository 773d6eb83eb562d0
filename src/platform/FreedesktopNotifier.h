#pragma once

#include "Notifier.h"

#include <QDBusConnection>
#include <QObject>
#include <functional>

// Notifications through org.freedesktop.Notifications on the session bus. That works without a
// tray host; when no notification server answers, the fallback (the tray's balloon) is used.
class FreedesktopNotifier : public QObject, public Notifier {
    Q_OBJECT

public:
    using Fallback = std::function<void(const QString& title, const QString& body)>;

    explicit FreedesktopNotifier(Fallback fallback, QObject* parent = nullptr,
                                 QDBusConnection bus = QDBusConnection::sessionBus());

    void notify(const QString& title, const QString& body) override;

private:
    Fallback fallback_;
    QDBusConnection bus_;
};
