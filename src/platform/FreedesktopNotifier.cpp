#include "FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

FreedesktopNotifier::FreedesktopNotifier(Fallback fallback, QObject* parent, QDBusConnection bus)
    : QObject(parent), fallback_(std::move(fallback)), bus_(std::move(bus)) {}

void FreedesktopNotifier::notify(const QString& title, const QString& body) {
    if (!bus_.isConnected()) {
        if (fallback_) {
            fallback_(title, body);
        }
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    const QVariantMap hints{
        {QStringLiteral("desktop-entry"), QStringLiteral("orlune")},
        {QStringLiteral("suppress-sound"), true},
    };
    call << QStringLiteral("Orlune") << 0u << QString() << title << body << QStringList() << hints
         << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, body](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                if (finished->isError() && fallback_) {
                    fallback_(title, body);
                }
            });
}
