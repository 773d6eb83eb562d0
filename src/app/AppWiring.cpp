#include "AppWiring.h"

#include "FdaChecker.h"
#include "LoginWindowController.h"
#include "McpKeyStore.h"
#include "McpURLHandler.h"
#include "OrluneAuthStore.h"
#include "OrluneNotifications.h"
#include "SettingsWindowController.h"
#include "ThreadWindowController.h"
#include "Workspace.h"

#include <QPointer>

AppWiring::AppWiring(Options options) : options_(std::move(options)) {
    OrluneMenuApp::Windows windows{
        .presentLogin =
            [this](std::function<void()> onSuccess) {
                if (!login_) {
                    login_ = std::make_unique<LoginWindowController>();
                }
                login_->present(std::move(onSuccess));
            },
        .reloadSession = [this] { ensureThread().reloadSession(); },
        .presentThread = [this] { ensureThread().presentThread(); },
        .presentConnect = [this] { ensureThread().presentConnect(); },
        .presentSettings = [this](const QString& focus) { ensureSettings().present(focus); },
        .isSignedIn = OrluneAuthStore::isAuthenticated,
        .whenSessionKnown = OrluneAuthStore::whenLoaded,
        .signOut =
            [](std::function<void(const QString&)> done) {
                OrluneAuthStore::clear([done = std::move(done)](OrluneAuthStore::Status status) {
                    done(status == OrluneAuthStore::Status::ok
                             ? QString()
                             : QStringLiteral("The keyring kept the session, so Orlune will be "
                                              "signed in again at its next launch."));
                });
            },
        // orlune-mcp:// links from a launch or a later one: the key goes to the companion.
        .handleUrl =
            [this](const QUrl& url) {
                QPointer<OrluneMenuApp> app = menuApp_.get();
                McpURLHandler::handle(
                    url,
                    [app](const QString& title, const QString& body) {
                        if (app) {
                            app->notify(title, body);
                        }
                    },
                    {.keyProvisioned = OrluneNotifications::postMcpKeyProvisioned,
                     .showConnect = OrluneNotifications::postShowConnect},
                    options_.candidates);
            },
    };
    menuApp_ = std::make_unique<OrluneMenuApp>(options_.platform, std::move(windows));
    menuApp_->setCandidates(options_.candidates);
}

AppWiring::~AppWiring() {
    // The windows go before the shell their actions call.
    settings_.reset();
    thread_.reset();
    login_.reset();
}

ThreadWindowController& AppWiring::ensureThread() {
    if (!thread_) {
        thread_ = std::make_unique<ThreadWindowController>([this] { menuApp_->openPreferences(); });
    }
    return *thread_;
}

SettingsWindowController& AppWiring::ensureSettings() {
    if (!settings_) {
        OrluneMenuApp* app = menuApp_.get();
        Workspace* workspace = options_.platform.workspace;
        settings_ = std::make_unique<SettingsWindowController>(
            NativeSettingsView::Actions{
                .openThread = [app] { app->presentThread(); },
                .openFdaSettings = [app] { app->openFullDiskAccessSettings(); },
                .recheckFda =
                    [app] { app->setCurrentFdaStatus(FdaChecker::loadPersistedStatus()); },
                .menuRebuild = [app] { app->rebuildMenuFromOutside(); },
                .openInBrowser =
                    [workspace](const QUrl& url) {
                        if (workspace) {
                            workspace->openUrl(url);
                        }
                    },
                .mcpKeyProvisioned = McpKeyStore::isProvisioned,
            },
            options_.candidates);
    }
    return *settings_;
}
