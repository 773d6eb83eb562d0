#pragma once

#include "McpRunner.h"

#include <QString>
#include <functional>
#include <memory>

class OrluneMenuApp;
class Workspace;

// The sign-in window, made by a module of its own that needs Qt Widgets and the service client
// only: a first launch, which shows nothing else, never loads Qt Quick. GUI thread only.
class AppSignInWindow {
public:
    virtual ~AppSignInWindow() = default;

    virtual void presentLogin(std::function<void()> onSuccess) = 0;
    // Whether the sign-in window is on screen.
    virtual bool hasVisibleWindow() const = 0;
};

// The main window and Settings, made by the windows module with Qt Quick and the screens.
// GUI thread only.
class AppMainWindows {
public:
    virtual ~AppMainWindows() = default;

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

// Every route from the tray shell to the app's windows. The tray process reaches them only
// through this interface, so that the windows and the libraries behind them load when one is
// first wanted rather than at launch, each module on its own. GUI thread only.
class AppWindows : public AppSignInWindow, public AppMainWindows {
public:
    // What the windows need from the tray shell. The shell outlives them.
    struct Host {
        OrluneMenuApp* app = nullptr;
        Workspace* workspace = nullptr;
        McpRunner::Candidates candidates;
    };
    // Make the windows, or return null and say in `error` what went wrong and what the user can
    // do about it.
    using Factory =
        std::function<std::unique_ptr<AppMainWindows>(const Host& host, QString* error)>;
    using SignInFactory = std::function<std::unique_ptr<AppSignInWindow>(QString* error)>;

    // Whether any window of the app is on screen.
    bool hasVisibleWindow() const override = 0;
};
