#pragma once

#include "McpRunner.h"
#include "OrluneMenuApp.h"

#include <functional>
#include <memory>

class LoginWindowController;
class SettingsWindowController;
class ThreadWindowController;

// The tray shell with every route to the app's windows, each window created on first use and
// kept for the life of the app. main() builds one around the desktop's services; tests build one
// around fakes and follow each route to its window. GUI thread only.
class AppWiring {
public:
    struct Options {
        OrluneMenuApp::Platform platform;
        // Where to find the companion, for the shell's jobs, Settings and the key hand-off.
        McpRunner::Candidates candidates = McpRunner::Candidates::standard();
    };

    explicit AppWiring(Options options);
    ~AppWiring();
    AppWiring(const AppWiring&) = delete;
    AppWiring& operator=(const AppWiring&) = delete;

    OrluneMenuApp& menuApp() const { return *menuApp_; }
    // Each window's controller once its route has been used; none before.
    ThreadWindowController* threadWindow() const { return thread_.get(); }
    SettingsWindowController* settingsWindow() const { return settings_.get(); }
    LoginWindowController* loginWindow() const { return login_.get(); }

private:
    ThreadWindowController& ensureThread();
    SettingsWindowController& ensureSettings();

    Options options_;
    std::unique_ptr<LoginWindowController> login_;
    std::unique_ptr<ThreadWindowController> thread_;
    std::unique_ptr<SettingsWindowController> settings_;
    // The windows call it, so they are torn down before it.
    std::unique_ptr<OrluneMenuApp> menuApp_;
};
