#pragma once

#include <QAbstractNativeEventFilter>
#include <QDBusConnection>
#include <QObject>

// Finds out whether the desktop has a tray host, and notices one that starts later (a panel that
// comes up after the app at login). Two kinds count: a StatusNotifierItem host, which shows as
// the org.kde.StatusNotifierWatcher on the session bus with a host registered, and on X11 an
// XEmbed tray, the owner of the _NET_SYSTEM_TRAY_S<screen> selection.
class TrayHostWatcher : public QObject, private QAbstractNativeEventFilter {
    Q_OBJECT

public:
    enum class State { unknown, absent, present };

    explicit TrayHostWatcher(QDBusConnection bus = QDBusConnection::sessionBus(),
                             QObject* parent = nullptr);
    ~TrayHostWatcher() override;

    // Looks once now (the answer from the bus arrives later) and then keeps watching until a
    // host is found. stateChanged() reports absent once both kinds are known to be missing, and
    // present as soon as either is there.
    void start();
    State state() const { return state_; }

signals:
    void stateChanged(TrayHostWatcher::State state);

private slots:
    void askStatusNotifierWatcher();

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool xembedTrayOwned() const;
    void setState(State state);

    QDBusConnection bus_;
    bool x11_ = false;
    quint32 trayAtom_ = 0;
    quint32 managerAtom_ = 0;
    State state_ = State::unknown;
};
