#pragma once

#include "AppWindows.h"
#include "McpRunner.h"
#include "OrluneMenuApp.h"

#include <memory>

// The tray shell with every route to the app's windows, which are made on first use and kept for
// the life of the app. main() builds one around the desktop's services and the windows module;
// tests build one around fakes and windows linked in, and follow each route to its window.
// GUI thread only.
class AppWiring {
public:
    struct Options {
        OrluneMenuApp::Platform platform;
        // Where to find the companion, for the shell's jobs, Settings and the key hand-off.
        McpRunner::Candidates candidates = McpRunner::Candidates::standard();
        // Makes the windows the first time a route needs one.
        AppWindows::Factory windows;
    };

    explicit AppWiring(Options options);
    ~AppWiring();
    AppWiring(const AppWiring&) = delete;
    AppWiring& operator=(const AppWiring&) = delete;

    OrluneMenuApp& menuApp() const { return *menuApp_; }
    // The windows once a route has needed them; none before.
    AppWindows* windows() const { return windows_.get(); }

private:
    // Runs `use` with the windows, making them first; when they cannot be made the user is told.
    void withWindows(const std::function<void(AppWindows&)>& use);

    Options options_;
    std::unique_ptr<OrluneMenuApp> menuApp_;
    // The windows call the shell, so they are torn down before it.
    std::unique_ptr<AppWindows> windows_;
};
