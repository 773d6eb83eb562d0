#pragma once

#include "AppWindows.h"

class SettingsWindowController;
class ThreadWindowController;

// The main window and Settings. Each controller is created on first use and kept for the life of
// the app; each window is given back once it has stayed closed for a while.
// Linked into the windows module, and straight into tests that follow each route to its window.
class DesktopWindows : public AppMainWindows {
public:
    explicit DesktopWindows(AppWindows::Host host);
    ~DesktopWindows() override;
    DesktopWindows(const DesktopWindows&) = delete;
    DesktopWindows& operator=(const DesktopWindows&) = delete;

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

private:
    ThreadWindowController& ensureThread();
    SettingsWindowController& ensureSettings();

    AppWindows::Host host_;
    std::unique_ptr<ThreadWindowController> thread_;
    std::unique_ptr<SettingsWindowController> settings_;
};
