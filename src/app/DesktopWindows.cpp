/*
 * Serves the window routes from two controllers, one for the main window and one for Settings,
 * each built by its ensure method when a route first needs it. The controllers get callbacks
 * instead of the shell itself, so an action in Settings travels through a lambda to the shell or
 * the workspace. Key and Connect news go out as notifications and build no controller here.
 */
#include "DesktopWindows.h"

#include "FdaChecker.h"
#include "McpKeyStore.h"
#include "OrluneMenuApp.h"
#include "OrluneNotifications.h"
#include "SettingsWindowController.h"
#include "ThreadWindowController.h"
#include "Workspace.h"

#include <QQuickWindow>

DesktopWindows::DesktopWindows(AppWindows::Host host) : host_(std::move(host)) {
    // The software scene graph: with Mesa it keeps the GL driver (tens of MiB that stay mapped
    // after the windows close) out of the process, and these windows draw little (bench/README.md).
    // QT_QUICK_BACKEND picks another ("rhi" for the hardware one).
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) {
        // Qt accepts this choice only before the first QQuickWindow is constructed, so it has to
        // come ahead of either controller.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }
}

DesktopWindows::~DesktopWindows() {
    settings_.reset();
    thread_.reset();
}

void DesktopWindows::reloadSession() {
    // Builds the main window's controller if there is none, even when only Settings has been used.
    ensureThread().reloadSession();
}

void DesktopWindows::presentThread() {
    ensureThread().presentThread();
}

void DesktopWindows::presentConnect() {
    ensureThread().presentConnect();
}

void DesktopWindows::presentSettings(const QString& focus) {
    ensureSettings().present(focus);
}

bool DesktopWindows::hasVisibleWindow() const {
    return (thread_ && thread_->isVisible()) || (settings_ && settings_->isVisible());
}

void DesktopWindows::mcpKeyProvisioned() {
    OrluneNotifications::postMcpKeyProvisioned();
}

void DesktopWindows::showConnect() {
    OrluneNotifications::postShowConnect();
}

ThreadWindowController& DesktopWindows::ensureThread() {
    if (!thread_) {
        // The lambda copies this pointer rather than capturing the object, so the shell must stay
        // alive as long as the controller.
        OrluneMenuApp* app = host_.app;
        thread_ = std::make_unique<ThreadWindowController>([app] { app->openPreferences(); });
    }
    return *thread_;
}

SettingsWindowController& DesktopWindows::ensureSettings() {
    if (!settings_) {
        OrluneMenuApp* app = host_.app;
        Workspace* workspace = host_.workspace;
        settings_ = std::make_unique<SettingsWindowController>(
            NativeSettingsView::Actions{
                .openThread = [app] { app->presentThread(); },
                .openFdaSettings = [app] { app->openFullDiskAccessSettings(); },
                .recheckFda =
                    [app] { app->setCurrentFdaStatus(FdaChecker::loadPersistedStatus()); },
                .menuRebuild = [app] { app->rebuildMenuFromOutside(); },
                .openInBrowser =
                    [workspace](const QUrl& url) {
                        // Without a workspace the link is ignored.
                        if (workspace) {
                            workspace->openUrl(url);
                        }
                    },
                .mcpKeyProvisioned = McpKeyStore::isProvisioned,
            },
            host_.candidates);
    }
    return *settings_;
}
