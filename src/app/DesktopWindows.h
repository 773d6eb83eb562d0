#pragma once

#include "AppWindows.h"

class SettingsWindowController;
class SignInWindowController;
class ThreadWindowController;

// The windows behind AppWindows. Each controller is created on first use and kept for the life of
// the app; each window is given back once it has stayed closed for a while.
// Linked into the windows module, and straight into tests that follow each route to its window.
class DesktopWindows : public AppWindows {
public:
    explicit DesktopWindows(Host host);
    ~DesktopWindows() override;
    DesktopWindows(const DesktopWindows&) = delete;
    DesktopWindows& operator=(const DesktopWindows&) = delete;

    void presentLogin(std::function<void()> onSuccess) override;
    void reloadSession() override;
    void presentThread() override;
    void presentConnect() override;
    void presentSettings(const QString& focus) override;
    bool hasVisibleWindow() const override;
    void mcpKeyProvisioned() override;
    void showConnect() override;

    // Each window's controller once its route has been used; none before.
    ThreadWindowController* threadWindow() const { return thread_.get(); }
    SettingsWindowController* settingsWindow() const { return settings_.get(); }
    SignInWindowController* signInWindow() const { return signIn_.get(); }

private:
    ThreadWindowController& ensureThread();
    SettingsWindowController& ensureSettings();

    Host host_;
    std::unique_ptr<SignInWindowController> signIn_;
    std::unique_ptr<ThreadWindowController> thread_;
    std::unique_ptr<SettingsWindowController> settings_;
};
