/*
 * Connects the tray shell to windows and account code that it knows only through two interfaces;
 * the constructor hands it this object as both. A call that must show a window first runs a
 * factory if needed, keeps the result and forwards to it, while a call that only informs windows
 * is dropped when none exist. Account calls go to the session store and the link handler. The
 * shell, the main windows and the key hand-off all receive the same candidates for finding the
 * companion.
 */
#include "AppWiring.h"

#include "Alerts.h"
#include "McpURLHandler.h"
#include "OrluneAuthStore.h"

#include <QPointer>

AppWiring::AppWiring(Options options) : options_(std::move(options)) {
    if (!options_.signIn) {
        qFatal("Orlune: the sign-in route is not wired");
    }
    if (!options_.windows) {
        qFatal("Orlune: the windows route is not wired");
    }
    // The bases are private: only the shell reaches the routes.
    menuApp_ = std::make_unique<OrluneMenuApp>(options_.platform, static_cast<AppWindows&>(*this),
                                               static_cast<AppAccount&>(*this));
    menuApp_->setCandidates(options_.candidates);
}

AppWiring::~AppWiring() {
    // reset() clears each pointer before deleting, so a visibility query made during teardown does
    // not reach a window half destroyed.
    windows_.reset();
    signIn_.reset();
}

// The sign-in window comes from its own module, so a launch that only signs in never loads the
// other windows' libraries.
void AppWiring::presentLogin(std::function<void()> onSuccess) {
    if (!signIn_) {
        QString error;
        signIn_ = options_.signIn(&error);
        // Nothing is kept after a failure, so the next request runs the factory again.
        if (!signIn_) {
            reportMissing(error);
            return;
        }
    }
    signIn_->presentLogin(std::move(onSuccess));
}

void AppWiring::reloadSession() {
    // Windows made later read the session as they are built.
    if (windows_) {
        windows_->reloadSession();
    }
}

void AppWiring::presentThread() {
    withWindows(&AppMainWindows::presentThread);
}

void AppWiring::presentConnect() {
    withWindows(&AppMainWindows::presentConnect);
}

void AppWiring::presentSettings(const QString& focus) {
    // The reference to focus holds because withWindows runs the lambda before it returns and does
    // not store it.
    withWindows([&focus](AppMainWindows& windows) { windows.presentSettings(focus); });
}

bool AppWiring::hasVisibleWindow() const {
    // Each pointer is tested first, so asking never makes a window.
    return (signIn_ && signIn_->hasVisibleWindow()) || (windows_ && windows_->hasVisibleWindow());
}

void AppWiring::mcpKeyProvisioned() {
    if (windows_) {
        windows_->mcpKeyProvisioned();
    }
}

void AppWiring::showConnect() {
    if (windows_) {
        windows_->showConnect();
    }
}

bool AppWiring::isSignedIn() const {
    return OrluneAuthStore::isAuthenticated();
}

void AppWiring::whenSessionKnown(std::function<void()> action) {
    OrluneAuthStore::whenLoaded(std::move(action));
}

void AppWiring::signOut(std::function<void(const QString& failure)> done) {
    OrluneAuthStore::clear([done = std::move(done)](OrluneAuthStore::Status status) {
        done(status == OrluneAuthStore::Status::ok
                 ? QString()
                 : QStringLiteral("The keyring kept the session, so Orlune will be signed in "
                                  "again at its next launch."));
    });
}

void AppWiring::handleUrl(const QUrl& url) {
    // The key goes to the companion. Only windows that exist can hear of it, so the hand-off
    // never loads them.
    QPointer<OrluneMenuApp> app = menuApp_.get();
    McpURLHandler::handle(
        url,
        [app](const QString& title, const QString& body) {
            // Should the shell be gone when the handler reports, the QPointer is null and the
            // message is dropped.
            if (app) {
                app->notify(title, body);
            }
        },
        {.keyProvisioned = [this] { mcpKeyProvisioned(); },
         .showConnect = [this] { showConnect(); }},
        options_.candidates);
}

void AppWiring::withWindows(const std::function<void(AppMainWindows&)>& use) {
    if (!windows_) {
        QString error;
        windows_ = options_.windows({.app = menuApp_.get(),
                                     .workspace = options_.platform.workspace,
                                     .candidates = options_.candidates},
                                    &error);
        if (!windows_) {
            reportMissing(error);
            return;
        }
    }
    use(*windows_);
}

void AppWiring::reportMissing(const QString& error) const {
    // The log line is written in every case; the alert appears only when the platform supplies
    // one.
    qWarning("Orlune could not open its windows: %s", qPrintable(error));
    if (options_.platform.alerts) {
        options_.platform.alerts->showWarning(QStringLiteral("Orlune could not open its windows"),
                                              error);
    }
}
