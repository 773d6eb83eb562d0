/*
 * Sends notifications over D-Bus without waiting for replies. The first one triggers a capability
 * query, and notifications arriving before its answer wait in a list that the reply handler
 * empties through send. Later ones go straight to send, which relies on bodyMarkup_ being set. A
 * missing bus or a failed Notify call hands the original text to the fallback.
 */
#include "FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace {

QDBusMessage serverCall(const QString& method) {
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
                                          QStringLiteral("/org/freedesktop/Notifications"),
                                          QStringLiteral("org.freedesktop.Notifications"), method);
}

} // namespace

FreedesktopNotifier::FreedesktopNotifier(Fallback fallback, QObject* parent, QDBusConnection bus)
    : QObject(parent), fallback_(std::move(fallback)), bus_(std::move(bus)) {}

void FreedesktopNotifier::notify(const QString& title, const QString& body) {
    if (!bus_.isConnected()) {
        if (fallback_) {
            fallback_(title, body);
        }
        return;
    }
    // Tests whether the answer is known, not whether it is true: a server without markup also
    // takes this path.
    if (bodyMarkup_) {
        send(title, body);
        return;
    }
    // Held until the server has said whether it reads markup, and then sent in order.
    waiting_.append({title, body});
    askCapabilities();
}

void FreedesktopNotifier::askCapabilities() {
    // One query serves the whole waiting list, so further notifications only join it.
    if (asking_) {
        return;
    }
    asking_ = true;
    auto* watcher = new QDBusPendingCallWatcher(
        bus_.asyncCall(serverCall(QStringLiteral("GetCapabilities"))), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                // The watcher is emitting its signal here, so it is deleted later from the event
                // loop rather than at once.
                finished->deleteLater();
                const QDBusPendingReply<QStringList> reply = *finished;
                // Without an answer, escaping is the safe guess: at worst an entity shows.
                bodyMarkup_ =
                    reply.isError() || reply.value().contains(QStringLiteral("body-markup"));
                asking_ = false;
                // Empties the member as it takes the list, so no entry can be sent twice.
                const QList<std::pair<QString, QString>> waiting = std::exchange(waiting_, {});
                for (const auto& [title, body] : waiting) {
                    send(title, body);
                }
            });
}

void FreedesktopNotifier::send(const QString& title, const QString& body) {
    QDBusMessage call = serverCall(QStringLiteral("Notify"));
    const QVariantMap hints{
        // The desktop entry's id without ".desktop", as setDesktopFileName is given it.
        {QStringLiteral("desktop-entry"), QStringLiteral("orlune")},
        {QStringLiteral("suppress-sound"), true},
    };
    // The argument types must match the Notify signature, hence 0u for the unsigned replaces-id,
    // where zero means a new notification. The final -1 leaves the display time to the server.
    call << QStringLiteral("Orlune") << 0u << QString() << title
         << (*bodyMarkup_ ? body.toHtmlEscaped() : body) << QStringList() << hints << -1;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, title, body](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // If the capability query failed because no server runs, each held notification
                // still gets here by its own failed call and reaches the fallback once, unescaped.
                if (finished->isError() && fallback_) {
                    fallback_(title, body);
                }
            });
}
