#pragma once

#include <QObject>
#include <QStringList>

// One running app per user. Whoever holds the lock file in the runtime folder is the app; a
// later launch hands its arguments over a local socket beside it and exits. Holding the lock,
// not answering in time, decides who runs, so a busy app is never replaced. Both sides check
// that the other end of the socket belongs to the same user, since MCP keys travel over it.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // XDG_RUNTIME_DIR, else a folder of the user's own in the temp folder, created if missing.
    // Either must be a real folder owned by this user that nobody else can enter; empty when
    // neither is.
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
    enum class Forwarded { yes, noListener, refused };
    bool lock();
    Forwarded forward(const QStringList& arguments, int timeoutMs);
    void listen();
    void accept(int fd);

    QString folder_;
    int lockFd_ = -1;
    int listenFd_ = -1;
};
