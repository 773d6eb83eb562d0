#pragma once

#include <QObject>
#include <QStringList>

class QSocketNotifier;
class QTimer;

// One running app per user. Whoever holds the lock file in the runtime folder is the app; a
// later launch hands its arguments over a local socket beside it and exits once the app has
// acknowledged them. Holding the lock, not answering in time, decides who runs, so a busy app is
// never replaced; an app that goes away before its acknowledgement leaves the lock to the launch,
// which then runs as the app with its own arguments. Both sides check that the other end of the
// socket belongs to the same user, since MCP keys travel over it.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // Peers the running app serves at once, and how long each may take to send its message.
    static constexpr int maxPeers = 16;
    static constexpr int peerTimeLimitMs = 5000;

    // XDG_RUNTIME_DIR, else a folder of the user's own in the temp folder, created if missing.
    // Either must be a real folder owned by this user that nobody else can enter, with room for
    // the socket's path; empty when neither is.
    static QString defaultFolder();

    explicit SingleInstance(QString folder = defaultFolder(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Becomes the running instance, or forwards `arguments` to it. True when this process should
    // go on as the app; false when another instance took the arguments (or holds the lock but
    // never answered, in which case the launch gives up rather than run a second app).
    bool claim(const QStringList& arguments);

    QString socketPath() const;

signals:
    // In the running instance: another launch happened, with these arguments.
    void launchedAgain(const QStringList& arguments);

private:
    class Peer;
    enum class Forwarded { yes, noListener, lost, refused, timedOut };
    bool lock();
    Forwarded forward(const QStringList& arguments, int timeoutMs);
    void listen();
    void acceptAll();
    void accept(int fd);
    // Reads what the peer has sent; true while its message is still on its way.
    bool receive(Peer* peer);
    void drop(Peer* peer, const char* why = nullptr);

    QString folder_;
    int lockFd_ = -1;
    int listenFd_ = -1;
    QSocketNotifier* listener_ = nullptr;
    QTimer* acceptRetry_ = nullptr;
    bool outOfDescriptors_ = false;
    QList<Peer*> peers_;
};
