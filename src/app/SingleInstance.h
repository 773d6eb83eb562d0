#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One running app per user. A second launch hands its arguments to the running one and exits.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // The per-user socket: under XDG_RUNTIME_DIR, else the temp folder with the user id in its
    // name.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);

    // Becomes the running instance, or forwards `arguments` to it. True when this process should
    // go on as the app; false when another instance took the arguments.
    bool claim(const QStringList& arguments);

signals:
    // In the running instance: another launch happened, with these arguments.
    void launchedAgain(const QStringList& arguments);

private:
    bool forward(const QStringList& arguments);
    void listen();

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};
