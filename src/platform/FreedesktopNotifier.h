#pragma once

#include "Notifier.h"

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <functional>
#include <optional>
#include <utility>

// Notifications through org.freedesktop.Notifications on the session bus. That works without a
// tray host; when no notification server answers, the fallback (the tray's balloon) is used.
// Titles and bodies are plain text. A server that reads markup gets the body escaped, since a body
// may quote text from anywhere, such as a link a web page opened.
class FreedesktopNotifier : public QObject, public Notifier {
    Q_OBJECT

public:
    using Fallback = std::function<void(const QString& title, const QString& body)>;

    explicit FreedesktopNotifier(Fallback fallback, QObject* parent = nullptr,
                                 QDBusConnection bus = QDBusConnection::sessionBus());

    void notify(const QString& title, const QString& body) override;

private:
    void askCapabilities();
    void send(const QString& title, const QString& body);

    Fallback fallback_;
    QDBusConnection bus_;
    // Whether the server reads markup in bodies; asked once, before the first notification.
    std::optional<bool> bodyMarkup_;
    bool asking_ = false;
    QList<std::pair<QString, QString>> waiting_;
};
