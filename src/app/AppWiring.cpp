#include "AppWiring.h"

#include "Alerts.h"
#include "McpURLHandler.h"
#include "OrluneAuthStore.h"

#include <QPointer>

AppWiring::AppWiring(Options options) : options_(std::move(options)) {
    OrluneMenuApp::Windows windows{
        .presentLogin =
            [this](std::function<void()> onSuccess) {
                withWindows([&onSuccess](AppWindows& windows) {
                    windows.presentLogin(std::move(onSuccess));
                });
            },
        // Windows made later read the session as they are built.
        .reloadSession =
            [this] {
                if (windows_) {
                    windows_->reloadSession();
                }
            },
        .presentThread = [this] { withWindows(&AppWindows::presentThread); },
        .presentConnect = [this] { withWindows(&AppWindows::presentConnect); },
        .presentSettings =
            [this](const QString& focus) {
                withWindows([&focus](AppWindows& windows) { windows.presentSettings(focus); });
            },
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
        // orlune-mcp:// links from a launch or a later one: the key goes to the companion. Only
        // windows that exist can hear of it, so the hand-off never loads them.
        .handleUrl =
            [this](const QUrl& url) {
                QPointer<OrluneMenuApp> app = menuApp_.get();
                auto toWindows = [this](void (AppWindows::*event)()) {
                    return [this, event] {
                        if (windows_) {
                            (windows_.get()->*event)();
                        }
                    };
                };
                McpURLHandler::handle(
                    url,
                    [app](const QString& title, const QString& body) {
                        if (app) {
                            app->notify(title, body);
                        }
                    },
                    {.keyProvisioned = toWindows(&AppWindows::mcpKeyProvisioned),
                     .showConnect = toWindows(&AppWindows::showConnect)},
                    options_.candidates);
            },
    };
    menuApp_ = std::make_unique<OrluneMenuApp>(options_.platform, std::move(windows));
    menuApp_->setCandidates(options_.candidates);
}

AppWiring::~AppWiring() {
    windows_.reset();
}

void AppWiring::withWindows(const std::function<void(AppWindows&)>& use) {
    if (!windows_) {
        if (!options_.windows) {
            OrluneMenuApp::unwiredRoute("windows");
            return;
        }
        QString error;
        windows_ = options_.windows({.app = menuApp_.get(),
                                     .workspace = options_.platform.workspace,
                                     .candidates = options_.candidates},
                                    &error);
        if (!windows_) {
            qWarning("Orlune could not open its windows: %s", qPrintable(error));
            if (options_.platform.alerts) {
                options_.platform.alerts->showWarning(
                    QStringLiteral("Orlune could not open its windows"), error);
            }
        }
    }
    if (windows_) {
        use(*windows_);
    }
}
