#pragma once

#include "AppAccount.h"
#include "AppWindows.h"
#include "FdaStatus.h"
#include "IconState.h"
#include "McpRunner.h"
#include "MenuModel.h"

#include <QObject>
#include <QUrl>
#include <functional>

class Alerts;
class Notifier;
class QTimer;
class StatusItem;
class UpdateProgressPanel;
class Workspace;

// The tray application: its status item and menu, the periodic refresh, the jobs started from the
// menu and the routes to the app's windows. Lives on the main thread for the life of the process.
class OrluneMenuApp : public QObject {
    Q_OBJECT

public:
    // The desktop services the shell uses; tests hand in recording fakes.
    struct Platform {
        StatusItem* statusItem = nullptr;
        Notifier* notifier = nullptr;
        Alerts* alerts = nullptr;
        Workspace* workspace = nullptr;
    };

    static constexpr int refreshIntervalMs = 30000;

    // The routes to the app's windows and to its account; both outlive the shell.
    OrluneMenuApp(Platform platform, AppWindows& windows, AppAccount& account,
                  QObject* parent = nullptr);
    ~OrluneMenuApp() override;

    // Launch and lifecycle.
    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    void applicationShouldHandleReopen(bool hasVisibleWindows);
    void openUrls(const QList<QUrl>& urls);
    void openThreadOnFirstLaunch();

    // Routes offered to the rest of the app.
    void presentThread();
    void presentConnect();
    void openPreferences();
    void openFullDiskAccessSettings();
    void rebuildMenuFromOutside() { rebuildMenu(); }
    void notify(const QString& title, const QString& body);
    void showAlertIfNeeded(const QString& title, const QString& message);

    FdaStatus currentFdaStatus() const { return currentFdaStatus_; }
    void setCurrentFdaStatus(FdaStatus status) { currentFdaStatus_ = status; }
    bool isSyncing() const { return isSyncing_; }

    // Menu actions.
    void syncImessage();
    void kickDaemon();
    void installMenu();
    void installDaemon();
    void checkUpdates();
    void installUpdate();
    void openFdaFromMenu();
    void signOut();
    void quitApp();
    void perform(MenuAction action);

    void rebuildMenu();
    const QList<MenuItem>& menuItems() const { return menuItems_; }
    IconState iconState() const { return iconState_; }
    QString statusHeaderTitle() const;
    UpdateProgressPanel* updateProgress() const { return updateProgress_; }

    // Where to find the companion; tests point it at the stand-in.
    void setCandidates(McpRunner::Candidates candidates) { candidates_ = std::move(candidates); }
    const McpRunner::Candidates& candidates() const { return candidates_; }

    static constexpr const char* hasOpenedThreadKey = "orluneHasOpenedThread";

signals:
    // A job's result has been handled on the main thread.
    void jobFinished();
    // The launch-time probe and update check are done.
    void launchChecksFinished();
    // The icon and menu were rebuilt from the current state.
    void menuRebuilt();

private:
    void runSync(const QStringList& arguments, const QString& title);
    // Runs a companion command on the job pool and hands the result to `done` on this thread.
    void runCommand(const QStringList& arguments, std::function<void(const RunResult&)> done);
    void installAgent(const QStringList& arguments, const QString& title, const QString& body);
    void setMenuBarIcon(IconState state);
    // Runs `present` after reloading the session, through the sign-in window when signed out.
    void presentSignedIn(void (AppWindows::*present)());

    Platform platform_;
    AppWindows& windows_;
    AppAccount& account_;
    McpRunner::Candidates candidates_ = McpRunner::Candidates::standard();
    UpdateProgressPanel* updateProgress_;
    QTimer* refreshTimer_ = nullptr;
    bool isSyncing_ = false;
    FdaStatus currentFdaStatus_ = FdaStatus::unknown;
    QList<MenuItem> menuItems_;
    IconState iconState_ = IconState::normal;
    bool lookApplied_ = false;
};
