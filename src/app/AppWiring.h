#pragma once

#include "AppAccount.h"
#include "AppWindows.h"
#include "McpRunner.h"
#include "OrluneMenuApp.h"

#include <memory>

// The tray shell with every route to the app's windows, which are made on first use and kept for
// the life of the app, and to its account. main() builds one around the desktop's services and
// the window modules; tests build one around fakes and windows linked in, and follow each route
// to its window. GUI thread only.
class AppWiring : private AppWindows, private AppAccount {
public:
    struct Options {
        OrluneMenuApp::Platform platform;
        // Where to find the companion, for the shell's jobs, Settings and the key hand-off.
        McpRunner::Candidates candidates = McpRunner::Candidates::standard();
        // Make the sign-in window and the other windows, each the first time a route needs it.
        // Required: the routes the compiler cannot check, so a wiring without either stops at
        // once, in every build.
        AppWindows::SignInFactory signIn;
        AppWindows::Factory windows;
    };

    explicit AppWiring(Options options);
    ~AppWiring() override;
    AppWiring(const AppWiring&) = delete;
    AppWiring& operator=(const AppWiring&) = delete;

    OrluneMenuApp& menuApp() const { return *menuApp_; }
    // The sign-in window and the other windows once a route has needed them; none before.
    AppSignInWindow* signIn() const { return signIn_.get(); }
    AppMainWindows* windows() const { return windows_.get(); }
    // Whether the sign-in window or another window of the app is on screen.
    bool hasVisibleWindow() const override;

private:
    // The shell's window routes: those that show a window make the windows first; the others
    // reach only windows that exist.
    void presentLogin(std::function<void()> onSuccess) override;
    void reloadSession() override;
    void presentThread() override;
    void presentConnect() override;
    void presentSettings(const QString& focus) override;
    void mcpKeyProvisioned() override;
    void showConnect() override;

    // The saved session, and the key hand-off of orlune-mcp:// links.
    bool isSignedIn() const override;
    void whenSessionKnown(std::function<void()> action) override;
    void signOut(std::function<void(const QString& failure)> done) override;
    void handleUrl(const QUrl& url) override;

    // Runs `use` with the windows, making them first; when they cannot be made the user is told.
    void withWindows(const std::function<void(AppMainWindows&)>& use);
    // Tells the user that a module's windows could not be made, and why.
    void reportMissing(const QString& error) const;

    Options options_;
    std::unique_ptr<OrluneMenuApp> menuApp_;
    // The windows call the shell, so they are torn down before it.
    std::unique_ptr<AppSignInWindow> signIn_;
    std::unique_ptr<AppMainWindows> windows_;
};
