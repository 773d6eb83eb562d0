// The tray app as main() wires it, signed in to the stand-in service, taken through the window
// life cycle by bench_windows: open the main window, visit Today, Know and Read, open a card's
// proof, close the window; open and close Settings; rest. It reports its own memory after every
// step on stdout, one line each:
//   step <cycle> <name> <resident kB> <private kB> <first frame ms, or -1>
//   map <cycle> <name> <mapping> <resident kB>          (the breakdown, at a few steps)
// The service's origin comes in ORLUNE_BENCH_ORIGIN and the session's token on stdin.
//   bench_windows_app <cycles> <rest seconds> <settle seconds>
#include "Alerts.h"
#include "AppScreens.h"
#include "AppWiring.h"
#include "DesktopSignIn.h"
#include "DesktopWindows.h"
#include "Memory.h"
#include "MemorySecretStore.h"
#include "Notifier.h"
#include "OrluneAuthStore.h"
#include "ServiceOrigin.h"
#include "SettingsWindowController.h"
#include "StatusItem.h"
#include "ThreadWindowController.h"
#include "Workspace.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <iostream>
#include <unistd.h>

namespace {

// The desktop's services, doing nothing: the figures are the windows', not a tray host's.
class QuietDesktop : public StatusItem, public Notifier, public Alerts, public Workspace {
public:
    void setLook(const QIcon&, const QString&) override {}
    void setMenu(QList<MenuEntry>) override {}
    bool isShown() const override { return true; }
    void notify(const QString&, const QString&) override {}
    void showWarning(const QString&, const QString&) override {}
    bool openUrl(const QUrl&) override { return false; }
    bool openApplication(const QString&) override { return false; }
};

void runFor(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, checking every 20 ms; false after `timeoutMs`.
bool runUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs) {
            return false;
        }
        runFor(20);
    }
    return true;
}

void report(int cycle, const char* step, double frameMs = -1) {
    const Memory::Figures figures = Memory::of(getpid());
    std::printf("step %d %s %ld %ld %.1f\n", cycle, step, figures.residentKb, figures.privateKb,
                frameMs);
    std::fflush(stdout);
}

void reportMappings(int cycle, const char* step) {
    const QMap<QString, long> mappings = Memory::residentByMapping(getpid());
    for (auto it = mappings.begin(); it != mappings.end(); ++it) {
        std::printf("map %d %s %s %ld\n", cycle, step,
                    qPrintable(QString(it.key()).replace(u' ', u'_')), it.value());
    }
    std::fflush(stdout);
}

// Calls `present`, then waits for the window `window()` names to show its first frame; the
// milliseconds between, or -1 when no frame came.
double timeToFirstFrame(const std::function<void()>& present,
                        const std::function<QQuickWindow*()>& window) {
    QElapsedTimer timer;
    timer.start();
    present();
    double ms = -1;
    QQuickWindow* shown = window();
    if (!shown) {
        return ms;
    }
    QMetaObject::Connection connection = QObject::connect(
        shown, &QQuickWindow::frameSwapped, shown,
        [&ms, &timer] {
            if (ms < 0) {
                ms = timer.nsecsElapsed() / 1e6;
            }
        },
        Qt::DirectConnection);
    runUntil([&ms] { return ms >= 0; }, 20000);
    QObject::disconnect(connection);
    return ms;
}

bool screenLoaded(ThreadWindowController& main) {
    const QObject* screen = main.model()->screenModel();
    return screen && !screen->property("loading").toBool();
}

// Opens the proof of the first card that has one; false when the deck has none.
bool openProof(ThreadWindowController& main) {
    QObject* read = main.model()->screenModel();
    const auto* deck =
        read ? qobject_cast<const QAbstractItemModel*>(read->property("deck").value<QObject*>())
             : nullptr;
    if (!deck) {
        return false;
    }
    const int proofRole = deck->roleNames().key("proofLabel", -1);
    for (int row = 0; row < deck->rowCount(); ++row) {
        if (!deck->data(deck->index(row, 0), proofRole).toString().isEmpty()) {
            QMetaObject::invokeMethod(read, "openSheet", Q_ARG(int, row));
            QObject* sheet = read->property("sheet").value<QObject*>();
            return sheet && runUntil([sheet] { return sheet->property("open").toBool(); });
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orlune"));
    QApplication::setQuitOnLastWindowClosed(false);
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    const int restSeconds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 60;
    const int settleSeconds = argc > 3 ? std::max(0, std::atoi(argv[3])) : 10;

    std::string token;
    std::getline(std::cin, token);
    MemorySecretStore secrets;
    OrluneAuthStore::setBackend(&secrets);
    ServiceOrigin::set(QUrl(qEnvironmentVariable("ORLUNE_BENCH_ORIGIN")));
    OrluneAuthStore::save({.token = QString::fromStdString(token),
                           .email = QStringLiteral("juno.whitlock@example.net"),
                           .username = QStringLiteral("juno"),
                           .hasAppAccess = true});
    OrluneAuthStore::load();
    if (!runUntil(OrluneAuthStore::isLoaded) || !OrluneAuthStore::isAuthenticated()) {
        std::fprintf(stderr, "not signed in\n");
        return 1;
    }

    AppScreens::registerAll();
    QuietDesktop desktop;
    AppWiring wiring({.platform = {&desktop, &desktop, &desktop, &desktop},
                      .signIn = [](QString*) { return std::make_unique<DesktopSignIn>(); },
                      .windows = [](const AppWindows::Host& host,
                                    QString*) { return std::make_unique<DesktopWindows>(host); }});
    OrluneMenuApp& app = wiring.menuApp();
    app.applicationDidFinishLaunching();
    runFor(settleSeconds * 1000);
    report(0, "tray");
    reportMappings(0, "tray");

    for (int cycle = 1; cycle <= cycles; ++cycle) {
        const auto windows = [&wiring] { return static_cast<DesktopWindows*>(wiring.windows()); };
        const auto mainWindow = [&windows]() -> QQuickWindow* {
            return windows() && windows()->threadWindow() ? windows()->threadWindow()->window()
                                                          : nullptr;
        };
        const double openMs = timeToFirstFrame([&app] { app.presentThread(); }, mainWindow);
        ThreadWindowController& main = *windows()->threadWindow();
        report(cycle, "main-open", openMs);

        for (const auto& [tab, name] :
             {std::pair{OrluneTab::today, "today"}, std::pair{OrluneTab::know, "know"},
              std::pair{OrluneTab::read, "read"}}) {
            main.model()->selectTab(OrluneTabs::raw(tab));
            runFor(100);
            if (!runUntil([&main] { return screenLoaded(main); })) {
                std::fprintf(stderr, "the %s tab did not load\n", name);
                return 1;
            }
            runFor(500);
            report(cycle, name);
        }
        if (!openProof(main)) {
            std::fprintf(stderr, "no card's proof opened\n");
            return 1;
        }
        runFor(1000);
        report(cycle, "proof");
        if (cycle == 1 || cycle == cycles) {
            reportMappings(cycle, "proof");
        }
        mainWindow()->close();
        runFor(200);
        report(cycle, "main-closed");

        const auto settingsWindow = [&windows]() -> QQuickWindow* {
            return windows()->settingsWindow() ? windows()->settingsWindow()->window() : nullptr;
        };
        const double settingsMs =
            timeToFirstFrame([&app] { app.openPreferences(); }, settingsWindow);
        runFor(500);
        report(cycle, "settings-open", settingsMs);
        settingsWindow()->close();
        runFor(200);
        report(cycle, "settings-closed");

        runFor(restSeconds * 1000);
        report(cycle, "rested");
        if (cycle == 1 || cycle == cycles) {
            reportMappings(cycle, "rested");
        }
    }
    return 0;
}
