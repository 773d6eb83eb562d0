/*
 * Runs the menu's commands and keeps the status item in step with the app's state. A chosen entry
 * goes through perform() to a method that either opens a window or runs a companion command as a
 * background job, whose result is then told as a notification or an alert. The sync flag and the
 * last disk access status are the shared state: they are changed first, and rebuildMenu() then
 * derives the icon and the entries from them. Windows that need an account pass through one
 * sign-in gate.
 */
#include "OrluneMenuApp.h"

#include "Alerts.h"
#include "AppState.h"
#include "BackgroundJobs.h"
#include "DiskAccessWording.h"
#include "FdaChecker.h"
#include "Notifier.h"
#include "OrbIcon.h"
#include "StatusItem.h"
#include "UpdateProgressPanel.h"
#include "Workspace.h"

#include <QApplication>
#include <QFileInfo>
#include <QPalette>
#include <QSettings>
#include <QTimer>

namespace {

// QSettings cannot be copied; returning a temporary by value works because it is built directly in
// the caller's variable.
QSettings userDefaults() {
    return QSettings(QStringLiteral("orlune"), QStringLiteral("Orlune"));
}

// "t" gives Ctrl+T and "," gives Ctrl+,; an empty key gives an empty sequence, so the entry has no
// shortcut.
QKeySequence shortcutFor(const QString& key) {
    // Qt shows Ctrl as Command on macOS.
    return key.isEmpty() ? QKeySequence() : QKeySequence(QStringLiteral("Ctrl+") + key.toUpper());
}

} // namespace

OrluneMenuApp::OrluneMenuApp(Platform platform, AppWindows& windows, AppAccount& account,
                             QObject* parent)
    : QObject(parent), platform_(platform), windows_(windows), account_(account),
      updateProgress_(new UpdateProgressPanel(this)) {}

OrluneMenuApp::~OrluneMenuApp() = default;

void OrluneMenuApp::applicationDidFinishLaunching() {
    QApplication::setWindowIcon(OrbIcon::make(QColor(0x7c, 0x6c, 0xf0)));
    setMenuBarIcon(IconState::normal);
    // The first menu is built before the probe has run, with the disk access status held so far;
    // the probe's result rebuilds it.
    rebuildMenu();

    refreshTimer_ = new QTimer(this);
    refreshTimer_->setInterval(refreshIntervalMs);
    connect(refreshTimer_, &QTimer::timeout, this, &OrluneMenuApp::rebuildMenu);
    refreshTimer_->start();

    // One low-priority task: the probe, then the silent update check. Each result is handed to
    // the main thread as soon as it is known.
    QPointer<QObject> self(this);
    // The task works on its own copy of the candidates, and on the pool it only passes `this`
    // along. `this` is used in the callbacks sent to the main thread, which are given `self` to
    // guard them.
    BackgroundJobs::pool().start(
        [this, self, candidates = candidates_] {
            BackgroundJobs::lowerPriority(BackgroundJobs::Priority::utility);
            const FdaStatus status = FdaChecker::checkAndPersist();
            BackgroundJobs::onMainThread(self, [this, status] {
                // Stored before the rebuild and before openPreferences(), since both read it.
                currentFdaStatus_ = status;
                rebuildMenu();
                // When access is denied, Settings comes up instead of the Thread window. The
                // first-launch flag is then left unset, so Thread still opens by itself on a later
                // launch where access is not denied.
                if (status == FdaStatus::denied) {
                    openPreferences();
                } else {
                    openThreadOnFirstLaunch();
                }
            });
            // The result is not looked at, so a failed check stays silent; the rebuild that
            // follows reads the update state anew.
            McpRunner::run(
                {QStringLiteral("update"), QStringLiteral("check"), QStringLiteral("--json")},
                candidates);
            BackgroundJobs::onMainThread(self, [this] {
                rebuildMenu();
                emit launchChecksFinished();
            });
        },
        0);
}

void OrluneMenuApp::applicationWillTerminate() {
    // There is no timer yet when the app quits before its launch has finished.
    if (refreshTimer_) {
        refreshTimer_->stop();
    }
}

void OrluneMenuApp::applicationShouldHandleReopen(bool hasVisibleWindows) {
    if (!hasVisibleWindows) {
        presentThread();
    }
}

// An empty list does nothing, so the launch code can call this whether or not there were links.
void OrluneMenuApp::openUrls(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        account_.handleUrl(url);
    }
}

void OrluneMenuApp::openThreadOnFirstLaunch() {
    QSettings defaults = userDefaults();
    if (defaults.value(QLatin1String(hasOpenedThreadKey), false).toBool()) {
        return;
    }
    // Recorded before the window is asked for, so this happens once even if the user leaves the
    // sign-in window without signing in.
    defaults.setValue(QLatin1String(hasOpenedThreadKey), true);
    defaults.sync();
    presentThread();
}

void OrluneMenuApp::presentThread() {
    presentSignedIn(&AppWindows::presentThread);
}

void OrluneMenuApp::presentConnect() {
    presentSignedIn(&AppWindows::presentConnect);
}

// Opens a window that needs an account. `present` names which one, and the same `open` step serves
// both routes: at once when signed in, or after the login window reports success. Both steps hold
// the app through a QPointer, because the session or the sign-in may come through after it is
// gone.
void OrluneMenuApp::presentSignedIn(void (AppWindows::*present)()) {
    auto open = [present](OrluneMenuApp& app) {
        // The windows take up the current session before one is shown, which matters most right
        // after a sign-in.
        app.windows_.reloadSession();
        (app.windows_.*present)();
    };
    auto decide = [self = QPointer(this), open] {
        if (!self) {
            return;
        }
        if (self->account_.isSignedIn()) {
            open(*self);
            return;
        }
        self->windows_.presentLogin([self, open] {
            if (self) {
                // The menu shows "Sign Out" as soon as the sign-in went through.
                self->rebuildMenu();
                open(*self);
            }
        });
    };
    // Until the session has been read, "signed out" may be wrong.
    account_.whenSessionKnown(decide);
}

void OrluneMenuApp::openPreferences() {
    // Both states concern disk access, so Settings is pointed at that section; for any other
    // status it gets an empty section name.
    const bool focusDiskAccess =
        currentFdaStatus_ == FdaStatus::denied || currentFdaStatus_ == FdaStatus::noImessage;
    windows_.presentSettings(focusDiskAccess ? QStringLiteral("fda") : QString());
}

void OrluneMenuApp::openFullDiskAccessSettings() {
    // The platform parts are optional: here and in the two methods below, a missing one turns the
    // call into nothing.
    if (platform_.workspace) {
        SystemSettings::openDiskAccess(*platform_.workspace);
    }
}

void OrluneMenuApp::notify(const QString& title, const QString& body) {
    if (platform_.notifier) {
        platform_.notifier->notify(title, body);
    }
}

void OrluneMenuApp::showAlertIfNeeded(const QString& title, const QString& message) {
    if (platform_.alerts) {
        platform_.alerts->showWarning(title, message);
    }
}

// Runs a companion command as a background job and hands its result to `done`. Callers change the
// menu and show alerts, so that belongs in `done` and not in the job itself, which sees only
// copies of the arguments and candidates.
void OrluneMenuApp::runCommand(const QStringList& arguments,
                               std::function<void(const RunResult&)> done) {
    BackgroundJobs::run(
        this, BackgroundJobs::Priority::userInitiated,
        [arguments, candidates = candidates_] { return McpRunner::run(arguments, candidates); },
        [done = std::move(done)](const RunResult& result) { done(result); });
}

void OrluneMenuApp::syncImessage() {
    runSync({QStringLiteral("imessage"), QStringLiteral("sync")}, QStringLiteral("iMessage"));
}

void OrluneMenuApp::runSync(const QStringList& arguments, const QString& title) {
    // Set before the rebuild, which picks the icon from it; the callback clears it before its own
    // rebuild for the same reason.
    isSyncing_ = true;
    rebuildMenu();
    runCommand(arguments, [this, title](const RunResult& result) {
        isSyncing_ = false;
        rebuildMenu();
        if (result.ok) {
            notify(title + QStringLiteral(" sync finished"),
                   QStringLiteral("Open Settings for per-source details."));
            emit jobFinished();
            return;
        }
        const QString message = McpRunner::formatOutput(result);
        const QString alertTitle = title + QStringLiteral(" sync failed");
        // Either phrase marks a failure to reach the database, which is handled below. Any other
        // failure gets just the alert.
        if (!message.contains(QLatin1String("full disk access")) &&
            !message.contains(QLatin1String("unable to open database"))) {
            showAlertIfNeeded(alertTitle, message);
            emit jobFinished();
            return;
        }
        // The output names the database: probe again on the pool, then Settings opens on disk
        // access with the fresh status, and only then the alert.
        BackgroundJobs::run(
            this, BackgroundJobs::Priority::userInitiated,
            [] { return FdaChecker::checkAndPersist(); },
            [this, alertTitle, message](FdaStatus) {
                // The probe has just saved its status, and it is read back from there, so the
                // argument is not needed.
                currentFdaStatus_ = FdaChecker::loadPersistedStatus();
                rebuildMenu();
                openPreferences();
                showAlertIfNeeded(alertTitle, message);
                // Emitted on each way out of a sync, and on this one only after the second job, so
                // a listener sees the fresh status.
                emit jobFinished();
            });
    });
}

void OrluneMenuApp::kickDaemon() {
    runCommand({QStringLiteral("daemon"), QStringLiteral("kick")}, [this](const RunResult& result) {
        if (result.ok) {
            notify(QStringLiteral("Background sync started"),
                   QStringLiteral(
                       "Running in the background. The menu icon updates when it finishes."));
        } else {
            showAlertIfNeeded(QStringLiteral("Background sync failed"),
                              McpRunner::formatOutput(result));
        }
        emit jobFinished();
    });
}

void OrluneMenuApp::installAgent(const QStringList& arguments, const QString& title,
                                 const QString& body) {
    // The first word picks the file to look for: {"menu", "install"} is checked against the menu's
    // path, {"daemon", "install"} against the daemon's.
    const bool isDaemon = arguments.value(0) == QLatin1String("daemon");
    runCommand(arguments, [this, title, body, isDaemon](const RunResult& result) {
        // The notification promises what the file does, so a clean exit that left no file (a
        // companion writing for another system) is a failure too.
        const QString agent = isDaemon ? AppState::daemonPlistPath() : AppState::menuPlistPath();
        if (result.ok && QFileInfo::exists(agent)) {
            notify(title, body);
            // Background sync was installed but disk access is still denied, so the user is taken
            // to the settings for it.
            if (isDaemon && currentFdaStatus_ == FdaStatus::denied) {
                openPreferences();
            }
        } else if (result.ok) {
            showAlertIfNeeded(
                QStringLiteral("Install failed"),
                QStringLiteral("orlune-mcp reported success but did not create %1.").arg(agent) +
                    QStringLiteral("\n\n") + McpRunner::formatOutput(result));
        } else {
            showAlertIfNeeded(QStringLiteral("Install failed"), McpRunner::formatOutput(result));
        }
        // Done on success and failure alike, since the entries follow what is installed now and
        // not what the command reported.
        rebuildMenu();
        emit jobFinished();
    });
}

void OrluneMenuApp::installMenu() {
    installAgent({QStringLiteral("menu"), QStringLiteral("install")},
                 QStringLiteral("Menu bar installed"),
                 QStringLiteral("Orlune will open at login."));
}

void OrluneMenuApp::installDaemon() {
    installAgent({QStringLiteral("daemon"), QStringLiteral("install")},
                 QStringLiteral("Background sync installed"),
                 DiskAccessWording::backgroundInstalledBody());
}

void OrluneMenuApp::checkUpdates() {
    // A check shares the flag with a sync, so the icon shows the same busy state for both.
    isSyncing_ = true;
    rebuildMenu();
    BackgroundJobs::run(
        this, BackgroundJobs::Priority::userInitiated,
        [candidates = candidates_] {
            const RunResult result = McpRunner::run(
                {QStringLiteral("update"), QStringLiteral("check"), QStringLiteral("--json")},
                candidates);
            // Output that does not parse falls back to the stored update state. `value_or`
            // evaluates its argument either way, so that state is read even when the output
            // parses; it happens in the job, with the command.
            const UpdateInfo info =
                Updates::parseUpdateJson(result.stdoutText).value_or(Updates::readUpdateInfo());
            return std::make_pair(result, info);
        },
        [this](const std::pair<RunResult, UpdateInfo>& outcome) {
            const auto& [result, info] = outcome;
            isSyncing_ = false;
            // A failed command is reported first, whatever `info` holds, because `info` may then
            // come from the stored state.
            if (!result.ok) {
                showAlertIfNeeded(QStringLiteral("Could not check for updates"),
                                  McpRunner::formatOutput(result));
            } else if (info.available) {
                notify(QStringLiteral("Update available"),
                       QStringLiteral("v") + info.latest +
                           QStringLiteral(" is on npm. Choose Update from the ◎ menu."));
            } else {
                notify(QStringLiteral("Up to date"),
                       QStringLiteral("Orlune v") + info.current + QStringLiteral(" matches npm."));
            }
            rebuildMenu();
            emit jobFinished();
        });
}

void OrluneMenuApp::installUpdate() {
    updateProgress_->show();
    runCommand({QStringLiteral("update"), QStringLiteral("install"), QStringLiteral("--progress")},
               [this](const RunResult& result) {
                   // Hidden before the outcome is told, on success and on failure, so the panel
                   // does not stay up beside the message.
                   updateProgress_->hide();
                   if (result.ok) {
                       notify(QStringLiteral("Update installed"),
                              QStringLiteral("Quit and reopen Orlune from the menu bar to load the "
                                             "new version."));
                   } else {
                       showAlertIfNeeded(QStringLiteral("Update failed"),
                                         McpRunner::formatOutput(result));
                   }
                   rebuildMenu();
                   emit jobFinished();
               });
}

void OrluneMenuApp::openFdaFromMenu() {
    openFullDiskAccessSettings();
    notify(DiskAccessWording::fixNotificationTitle(), DiskAccessWording::fixNotificationBody());
}

void OrluneMenuApp::signOut() {
    // Signed out for now either way; the user should know when the next launch is not.
    account_.signOut([self = QPointer(this)](const QString& failure) {
        // An empty `failure` means there is nothing to report.
        if (self && !failure.isEmpty()) {
            self->notify(QStringLiteral("Sign-out not saved"), failure);
        }
    });
    // Follows signOut(), so that the windows and the menu pick up the signed-out state.
    windows_.reloadSession();
    rebuildMenu();
    notify(QStringLiteral("Signed out"),
           QStringLiteral("Sign in again from the menu to open Thread."));
}

void OrluneMenuApp::quitApp() {
    // The application's aboutToQuit signal leads to the same method again, which is harmless:
    // stopping a stopped timer does nothing.
    applicationWillTerminate();
    QCoreApplication::quit();
}

void OrluneMenuApp::perform(MenuAction action) {
    // There is no default case, so a compiler that warns about unhandled enum values points out an
    // action added without one.
    switch (action) {
    case MenuAction::none:
        break;
    case MenuAction::openFdaFromMenu:
        openFdaFromMenu();
        break;
    case MenuAction::installUpdate:
        installUpdate();
        break;
    case MenuAction::syncImessage:
        syncImessage();
        break;
    case MenuAction::kickDaemon:
        kickDaemon();
        break;
    case MenuAction::openThread:
        presentThread();
        break;
    case MenuAction::openConnect:
        presentConnect();
        break;
    case MenuAction::openPreferencesFromMenu:
        openPreferences();
        break;
    case MenuAction::installMenu:
        installMenu();
        break;
    case MenuAction::installDaemon:
        installDaemon();
        break;
    case MenuAction::checkUpdates:
        checkUpdates();
        break;
    case MenuAction::signOut:
        signOut();
        break;
    case MenuAction::quitApp:
        quitApp();
        break;
    }
}

QString OrluneMenuApp::statusHeaderTitle() const {
    return MenuModel::currentHeader();
}

void OrluneMenuApp::setMenuBarIcon(IconState state) {
    // Skips the redraw when the look would not change. `lookApplied_` lets the first call through
    // even when `state` equals the one already held. Without a status item the state is still
    // recorded.
    if (!platform_.statusItem || (lookApplied_ && state == iconState_)) {
        iconState_ = state;
        return;
    }
    iconState_ = state;
    lookApplied_ = true;
    // The tint starts from the palette's text colour at the time of the change.
    const QColor normal = QApplication::palette().color(QPalette::WindowText);
    platform_.statusItem->setLook(OrbIcon::make(tintFor(state, normal)), toolTipFor(state));
}

// Derives the icon and the entries anew from the current state, so callers change that state first
// and then call this. It runs on the refresh timer as well as after commands.
void OrluneMenuApp::rebuildMenu() {
    setMenuBarIcon(
        iconStateFor(isSyncing_, currentFdaStatus_, AppState::overallHealth(currentFdaStatus_)));
    menuItems_ = MenuModel::build(MenuModel::readInputs(currentFdaStatus_, account_.isSignedIn()));
    // Sent before the check for a status item, so listeners learn of the new `menuItems_` even
    // when there is none.
    emit menuRebuilt();
    if (!platform_.statusItem) {
        return;
    }
    QList<MenuEntry> entries;
    entries.reserve(menuItems_.size());
    for (const MenuItem& item : std::as_const(menuItems_)) {
        MenuEntry entry{.title = item.title,
                        .enabled = item.enabled,
                        .shortcut = shortcutFor(item.key),
                        .trigger = {},
                        .separator = item.separator};
        // Plain lines and separators have no action and keep an empty trigger.
        if (item.action != MenuAction::none) {
            // The status item keeps the trigger after this call ends, so it holds its own copy of
            // the action and a guarded pointer. "Quit Orlune" becomes an entry with Ctrl+Q that
            // calls perform(quitApp).
            entry.trigger = [self = QPointer<OrluneMenuApp>(this), action = item.action] {
                if (self) {
                    self->perform(action);
                }
            };
        }
        entries << entry;
    }
    platform_.statusItem->setMenu(std::move(entries));
}
