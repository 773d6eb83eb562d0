#pragma once

#include <QObject>

// The app-wide notifications, process-local and without payload. One instance lives for the whole
// process; it belongs to the GUI thread, so post and connect from there only.
class OrluneNotifications : public QObject {
    Q_OBJECT

public:
    static OrluneNotifications* instance();

    // The session changed, a capture landed or the Connect sheet asks to load the thread: the
    // Read and Today screens reload.
    static void postRefreshThread() { emit instance()->orluneRefreshThread(); }
    // Show the Connect sheet over whatever tab is selected.
    static void postShowConnect() { emit instance()->orluneShowConnect(); }
    // An MCP key handoff was attempted: the Connect sheet re-reads its facts.
    static void postMcpKeyProvisioned() { emit instance()->orluneMcpKeyProvisioned(); }

signals:
    void orluneRefreshThread();
    void orluneShowConnect();
    void orluneMcpKeyProvisioned();

private:
    OrluneNotifications() = default;
};
