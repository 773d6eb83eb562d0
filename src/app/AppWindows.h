#pragma once

#include "McpRunner.h"

#include <QString>
#include <functional>
#include <memory>

class OrluneMenuApp;
class Workspace;

// The app's windows: sign-in, the main window and Settings. The tray process reaches them only
// through this interface, so that Qt Quick and the network stack behind them load when a window is
// first wanted rather than at launch. GUI thread only.
class AppWindows {
public:
    // What the windows need from the tray shell. The shell outlives them.
    struct Host {
        OrluneMenuApp* app = nullptr;
        Workspace* workspace = nullptr;
        McpRunner::Candidates candidates;
    };
    // Makes the windows, or returns null and says in `error` what went wrong and what the user
    // can do about it.
    using Factory = std::function<std::unique_ptr<AppWindows>(const Host& host, QString* error)>;

    virtual ~AppWindows() = default;

    virtual void presentLogin(std::function<void()> onSuccess) = 0;
    virtual void reloadSession() = 0;
    virtual void presentThread() = 0;
    virtual void presentConnect() = 0;
    virtual void presentSettings(const QString& focus) = 0;
    // Whether one of these windows is on screen.
    virtual bool hasVisibleWindow() const = 0;
    // A key hand-off was attempted: the Connect sheet re-reads its facts.
    virtual void mcpKeyProvisioned() = 0;
    // Show the Connect sheet over the main window's current tab.
    virtual void showConnect() = 0;
};
