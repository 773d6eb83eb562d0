/*
 * Merges two sources into one state: the owner of an X11 selection, asked for synchronously, and a
 * property of the D-Bus watcher, asked for asynchronously. start() looks at X11 first and turns to
 * the bus only if no tray is found there. Later events and signals carry no answer themselves;
 * they prompt a new query. Results go through setState(), where present is final, so a late reply
 * cannot undo it.
 */
#include "TrayHostWatcher.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QGuiApplication>
#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the bus name and as the interface name in the calls below.
const QString watcherService = u"org.kde.StatusNotifierWatcher"_s;
const QString watcherPath = u"/StatusNotifierWatcher"_s;

// Null when the app does not run on X11, which callers take as having no XEmbed tray to look for.
// The connection belongs to Qt.
xcb_connection_t* x11Connection() {
    auto* x11 = qApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The screen number from DISPLAY (":0.1" is screen 1), as Xlib reads it.
int screenNumber() {
    const QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = display.lastIndexOf(u':');
    // Searching after the last colon skips dots in a host name: "a.b:10.2" gives screen 2, and
    // ":0", with no dot, gives 0.
    const qsizetype dot = display.indexOf(u'.', colon + 1);
    return dot < 0 ? 0 : display.mid(dot + 1).toInt();
}

// Waits for the server's reply. Passing false creates a missing atom, so the tray's atom can be
// matched before any tray has used it. A failure gives 0.
quint32 internAtom(xcb_connection_t* connection, const QByteArray& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, false, name.size(), name.constData()), nullptr);
    const quint32 atom = reply ? reply->atom : 0;
    free(reply);
    return atom;
}

} // namespace

TrayHostWatcher::TrayHostWatcher(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {}

TrayHostWatcher::~TrayHostWatcher() {
    // The application object may be gone by now, and the filter was installed only if start()
    // found X11.
    if (x11_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void TrayHostWatcher::start() {
    if (xcb_connection_t* connection = x11Connection()) {
        x11_ = true;
        // Both atoms must be known before the filter runs, since it compares messages with them.
        trayAtom_ =
            internAtom(connection, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screenNumber()));
        managerAtom_ = internAtom(connection, "MANAGER");
        // A new tray announces itself with a MANAGER message to the root window, whose structure
        // events Qt already selects.
        QCoreApplication::instance()->installNativeEventFilter(this);
        // Answered at once; with a tray found here, the bus is not asked at all.
        if (xembedTrayOwned()) {
            setState(State::present);
            return;
        }
    }
    if (bus_.isConnected()) {
        auto* names = new QDBusServiceWatcher(watcherService, bus_,
                                              QDBusServiceWatcher::WatchForRegistration, this);
        connect(names, &QDBusServiceWatcher::serviceRegistered, this,
                &TrayHostWatcher::askStatusNotifierWatcher);
        // A watcher that is already there may get its first host later.
        bus_.connect(watcherService, watcherPath, watcherService, u"StatusNotifierHostRegistered"_s,
                     this, SLOT(askStatusNotifierWatcher()));
        // Asked after both subscriptions are in place, so a host that registers in between is not
        // missed.
        askStatusNotifierWatcher();
    } else {
        // Without a bus, only the X11 filter, if installed, can still find a tray.
        setState(State::absent);
    }
}

void TrayHostWatcher::askStatusNotifierWatcher() {
    // The subscriptions outlive the search, so signals can still arrive after a host is found.
    if (state_ == State::present) {
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        watcherService, watcherPath, u"org.freedesktop.DBus.Properties"_s, u"Get"_s);
    get << watcherService << u"IsStatusNotifierHostRegistered"_s;
    // As a child of this object, the pending call goes with it, and no reply reaches a destroyed
    // watcher.
    auto* pending = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(pending, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                call->deleteLater();
                const QDBusPendingReply<QDBusVariant> reply = *call;
                // No watcher on the bus answers with an error: no host of this kind yet.
                const bool host = reply.isValid() && reply.value().variant().toBool();
                setState(host ? State::present : State::absent);
            });
}

// Returns false on every path, so Qt still handles the events seen here.
bool TrayHostWatcher::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (state_ == State::present || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client, as these are: 161 masked with 0x7f gives
    // 33, the client message type.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    // MANAGER messages announce other selections too, so the second data word must name the
    // tray's. The server is asked last, only for a matching message.
    if (client->type == managerAtom_ && client->data.data32[1] == trayAtom_ && xembedTrayOwned()) {
        setState(State::present);
    }
    return false;
}

bool TrayHostWatcher::xembedTrayOwned() const {
    xcb_connection_t* connection = x11Connection();
    if (!connection || trayAtom_ == 0) {
        return false;
    }
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, trayAtom_), nullptr);
    const bool owned = reply && reply->owner != XCB_NONE;
    free(reply);
    return owned;
}

void TrayHostWatcher::setState(State state) {
    // Once found, a host is taken as staying; an absent answer never overrides a present one.
    if (state_ == State::present || state_ == state) {
        return;
    }
    // Stored before the signal goes out, because TrayPresence reads state() again while handling
    // it.
    state_ = state;
    emit stateChanged(state);
}
