// Orlune: the tray application. Creates the one OrluneMenuApp and runs the event loop.
#include "Alerts.h"
#include "AppWiring.h"
#include "FreedesktopNotifier.h"
#include "LibsecretStore.h"
#include "LinkArguments.h"
#include "LinkHandlerSetup.h"
#include "OrluneAuthStore.h"
#include "OrluneMenuApp.h"
#include "SingleInstance.h"
#include "StatusWindow.h"
#include "TrayHostWatcher.h"
#include "TrayPresence.h"
#include "TrayStatusItem.h"
#include "WindowSystem.h"
#include "WindowsModule.h"
#include "Workspace.h"

#include <QApplication>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The status window stands in for the tray item, and an XEmbed tray shows the icon as a widget of
// ours: neither counts as an open window.
bool anyWindowVisible() {
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* window) {
        return window->isVisible() && !qobject_cast<const StatusWindow*>(window) &&
               !WindowSystem::isTrayIconWidget(window);
    });
}

} // namespace

int main(int argc, char** argv) {
    // First of all, before Qt keeps its own view of argv.
    QStringList links = LinkArguments::take(argc, argv);
    // Answered before any display is needed, so scripts and package checks can ask on a console.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Orlune %s\n", ORLUNE_VERSION);
        return 0;
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlune"));
    QApplication::setApplicationVersion(QStringLiteral(ORLUNE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("orlune"));
    // The tray item keeps the app alive; closing a window only hides it.
    QApplication::setQuitOnLastWindowClosed(false);

    // For the launch benchmark: leave as soon as the status item and its first menu are up.
    const bool quitWhenReady =
        QApplication::arguments().contains(QLatin1String("--quit-when-ready"));
    SingleInstance instance;
    if (!instance.claim(QApplication::arguments().mid(1) + links)) {
        return 0;
    }

    // Never destroyed: a keyring call may still wait on a prompt when the app quits.
    OrluneAuthStore::setBackend(new LibsecretStore);

    TrayStatusItem tray;
    FreedesktopNotifier notifier([&tray](const QString& title, const QString& body) {
        if (tray.trayIcon()) {
            tray.trayIcon()->showMessage(title, body);
        }
    });
    MessageBoxAlerts alerts;
    DesktopWorkspace workspace;

    AppWiring wiring({.platform = {&tray, &notifier, &alerts, &workspace},
                      .signIn = WindowsModule::loadSignIn,
                      .windows = WindowsModule::load});
    OrluneMenuApp& menuApp = wiring.menuApp();
    QPointer<OrluneMenuApp> menuAppRef = &menuApp;
    // The session is read once, off the UI thread; the first menu shows it when it arrives.
    OrluneAuthStore::load([&menuAppRef] {
        if (menuAppRef) {
            menuAppRef->rebuildMenu();
        }
    });

    // Without a tray host the status window is the way to the menu, until a host arrives.
    TrayHostWatcher trayHosts;
    TrayPresence presence(&tray, &trayHosts, [&menuApp, &tray] {
        return new StatusWindow(&menuApp, tray.trayMenu()->menu());
    });
    auto reopen = [&menuApp, &presence, &wiring] {
        const bool hadVisibleWindow = anyWindowVisible() || wiring.hasVisibleWindow();
        presence.showWindowIfNoTray();
        menuApp.applicationShouldHandleReopen(hadVisibleWindow);
    };
    QObject::connect(&instance, &SingleInstance::launchedAgain, &menuApp,
                     [&menuApp, reopen](const QStringList& again) {
                         const QList<QUrl> links = LinkArguments::linksIn(again);
                         if (links.isEmpty()) {
                             reopen();
                         } else {
                             menuApp.openUrls(links);
                         }
                     });
    QObject::connect(&application, &QCoreApplication::aboutToQuit, &menuApp,
                     &OrluneMenuApp::applicationWillTerminate);

    QTimer::singleShot(0, &menuApp, [&menuApp, &presence, links = std::move(links), quitWhenReady] {
        menuApp.applicationDidFinishLaunching();
        presence.start();
        if (quitWhenReady) {
            QTimer::singleShot(0, [] { std::_Exit(0); });
            return;
        }
        LinkHandlerSetup::registerBuildTree(QApplication::applicationFilePath());
        menuApp.openUrls(LinkArguments::linksIn(links));
    });
    const int status = QApplication::exec();
    return status;
}
