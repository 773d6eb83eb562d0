#include "Alerts.h"
#include "AppWiring.h"
#include "DesktopSignIn.h"
#include "DesktopWindows.h"
#include "JwtFixture.h"
#include "MemorySecretStore.h"
#include "Notifier.h"
#include "OrluneAuthStore.h"
#include "OrluneNotifications.h"
#include "OrluneScreens.h"
#include "OrluneTab.h"
#include "SettingsWindowController.h"
#include "SignInWindowController.h"
#include "StandInCompanion.h"
#include "StatusItem.h"
#include "TestHome.h"
#include "ThreadWindowController.h"
#include "Workspace.h"

#include <QApplication>
#include <QProcess>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// The desktop's services, keeping only the notifications' titles.
class QuietDesktop : public StatusItem, public Notifier, public Alerts, public Workspace {
public:
    QStringList notified;
    QStringList warnings;

    void setLook(const QIcon&, const QString&) override {}
    void setMenu(QList<MenuEntry>) override {}
    bool isShown() const override { return true; }
    void notify(const QString& title, const QString&) override { notified << title; }
    void showWarning(const QString& title, const QString& message) override {
        warnings << title + u": "_s + message;
    }
    bool openUrl(const QUrl&) override { return false; }
    bool openApplication(const QString&) override { return false; }
};

const char* unwiredVariable = "ORLUNE_TEST_UNWIRED_WINDOWS";
const QString keyLink = u"orlune-mcp://provision?key=orl_s3cret-key-text"_s;

AppWindows::SignInFactory madeSignIn(int* made = nullptr) {
    return [made](QString*) {
        if (made) {
            ++*made;
        }
        return std::make_unique<DesktopSignIn>();
    };
}

AppWindows::Factory madeWindows(int* made = nullptr) {
    return [made](const AppWindows::Host& host, QString*) {
        if (made) {
            ++*made;
        }
        return std::make_unique<DesktopWindows>(host);
    };
}

// Run in a child process: the app wired without one of its window modules (named by the
// variable), which the compiler cannot catch.
int wireWithout(const QByteArray& missing) {
    QuietDesktop desktop;
    AppWiring::Options options{.platform = {&desktop, &desktop, &desktop, &desktop},
                               .signIn = madeSignIn(),
                               .windows = madeWindows()};
    if (missing == "signIn") {
        options.signIn = nullptr;
    } else {
        // A name other than signIn, such as windows, drops the windows factory.
        options.windows = nullptr;
    }
    AppWiring wiring(std::move(options));
    wiring.menuApp().openUrls({QUrl(keyLink)});
    wiring.menuApp().perform(MenuAction::openPreferencesFromMenu);
    // Reached only if nothing above stopped the process; the parent then sees a normal exit and
    // fails its test.
    return 0;
}

} // namespace

// The app as main() wires it, around quiet desktop services: each way in reaches its window.
class AppWiringTest : public QObject {
    Q_OBJECT

private:
    std::optional<TestHome> home_;
    MemorySecretStore secrets_;
    QuietDesktop desktop_;

private slots:
    void initTestCase() {
        // Has to come before the first Quick window is made; the software renderer lets the
        // windows draw without a GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        for (const OrluneTab tab : OrluneTabs::allCases()) {
            OrluneScreens::registerScreen(tab, OrluneScreens::emptyScreen());
        }
    }

    void init() {
        home_.emplace();
        desktop_.notified.clear();
        desktop_.warnings.clear();
        OrluneAuthStore::setBackend(&secrets_);
        OrluneAuthStore::save({.token = JwtFixture::expiringIn(3600),
                               .email = u"juno.whitlock@example.net"_s,
                               .username = u"juno"_s,
                               .hasAppAccess = true});
        OrluneAuthStore::load();
        // Loading may finish after load() returns, so this runs the event loop until the store
        // reports it is done.
        QTRY_VERIFY(OrluneAuthStore::isLoaded());
        QVERIFY(OrluneAuthStore::isAuthenticated());
    }

    void cleanup() {
        // The store was given a pointer into this test object, so it is let go before the object
        // ends.
        OrluneAuthStore::setBackend(nullptr);
        home_.reset();
    }

    void everyRouteReachesItsWindow() {
        int made = 0;
        int signInsMade = 0;
        AppWiring wiring({.platform = {&desktop_, &desktop_, &desktop_, &desktop_},
                          .candidates = StandInCompanion::candidates(),
                          .signIn = madeSignIn(&signInsMade),
                          .windows = madeWindows(&made)});
        OrluneMenuApp& app = wiring.menuApp();
        // Looked up on each call, since wiring.windows() is null until an action needs a window.
        // The cast holds because madeWindows() makes nothing but DesktopWindows.
        auto windows = [&wiring] { return static_cast<DesktopWindows*>(wiring.windows()); };

        // A link before any window exists is handled without making them.
        QVERIFY(!wiring.windows());
        // This link carries no key: it brings one notice and no window.
        app.openUrls({QUrl(u"orlune-mcp://provision"_s)});
        QTRY_COMPARE(desktop_.notified.size(), 1);
        QVERIFY(!wiring.windows());
        // Cleared so that the count further down is of the key link's notice alone.
        desktop_.notified.clear();

        app.perform(MenuAction::openPreferencesFromMenu);
        QVERIFY(windows()->settingsWindow());
        QVERIFY(windows()->settingsWindow()->isVisible());
        // Opening Settings makes the set of windows but not the main window in it.
        QVERIFY(!windows()->threadWindow());

        QSignalSpy connect(OrluneNotifications::instance(),
                           &OrluneNotifications::orluneShowConnect);
        app.perform(MenuAction::openConnect);
        QVERIFY(windows()->threadWindow());
        QTRY_VERIFY(windows()->threadWindow()->isVisible());
        QVERIFY(windows()->hasVisibleWindow());
        QCOMPARE(connect.count(), 1);

        // The main window's way to Settings goes through the same route.
        windows()->settingsWindow()->window()->close();
        // Settings must be seen closed first, or the next check would pass on the window left open
        // from before.
        QTRY_VERIFY(!windows()->settingsWindow()->isVisible());
        windows()->threadWindow()->model()->openSettings();
        QVERIFY(windows()->settingsWindow()->isVisible());

        // A link's key reaches the companion, and Settings hears of it.
        QCOMPARE(windows()->settingsWindow()->view()->mcpKeyLine(),
                 u"MCP key: not set — use Connect"_s);
        QSignalSpy provisioned(OrluneNotifications::instance(),
                               &OrluneNotifications::orluneMcpKeyProvisioned);
        app.openUrls({QUrl(keyLink)});
        // wait() sees only a signal that comes after it is called, up to a minute later, so the
        // key must not be finished with inside openUrls().
        QVERIFY(provisioned.wait(60000));
        QVERIFY(home_->read(u".config/orlune-mcp/token"_s).contains("orl_s3cret-key-text"));
        QCOMPARE(desktop_.notified.size(), 1);
        QCOMPARE(windows()->settingsWindow()->view()->mcpKeyLine(), u"MCP key: provisioned"_s);
        // One request came from the menu action and the second from the key link.
        QCOMPARE(connect.count(), 2);
        // Settings, the main window, Connect and the link all shared the windows made by the first
        // action.
        QCOMPARE(made, 1);
        QCOMPARE(signInsMade, 0);
        // The account was signed in throughout, so the sign-in module was not asked for.
        QVERIFY(!wiring.signIn());
        QVERIFY(desktop_.warnings.isEmpty());
    }

    // Signed out, "Open Orlune" shows the sign-in window, which counts as a window on screen,
    // from the sign-in window's module alone: the other windows' libraries stay unloaded.
    void signedOutOpensTheSignInWindow() {
        OrluneAuthStore::clear();
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        int made = 0;
        AppWiring wiring({.platform = {&desktop_, &desktop_, &desktop_, &desktop_},
                          .candidates = StandInCompanion::candidates(),
                          .signIn = madeSignIn(),
                          .windows = madeWindows(&made)});
        wiring.menuApp().perform(MenuAction::openThread);
        const auto* signIn = static_cast<DesktopSignIn*>(wiring.signIn());
        QVERIFY(signIn->signInWindow());
        QVERIFY(signIn->signInWindow()->isVisible());
        QVERIFY(signIn->hasVisibleWindow());
        QVERIFY(!wiring.windows());
        QCOMPARE(made, 0);

        // The sign-in window's flow outlives the windows made after it.
        wiring.menuApp().perform(MenuAction::openPreferencesFromMenu);
        // Settings opens without an account, so it is the first action here to call the windows
        // factory.
        QCOMPARE(made, 1);
        QVERIFY(wiring.windows()->hasVisibleWindow());
        // The same object, not one made again: the sign-in window keeps showing beside Settings.
        QCOMPARE(wiring.signIn(), signIn);
        QVERIFY(signIn->signInWindow()->isVisible());
    }

    void windowsThatCannotBeMadeAreReported_data() {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<int>("action");
        // openPreferencesFromMenu leads to the windows factory, while openThread without an
        // account leads to the sign-in factory, so each row makes a different one fail.
        QTest::newRow("the windows, signed in")
            << true << static_cast<int>(MenuAction::openPreferencesFromMenu);
        QTest::newRow("the sign-in window, signed out")
            << false << static_cast<int>(MenuAction::openThread);
    }

    // Windows that cannot be made leave the shell running and tell the user, on every try, what
    // the loader said and nothing else: after an upgrade, reinstalling would not help.
    void windowsThatCannotBeMadeAreReported() {
        QFETCH(bool, signedIn);
        QFETCH(int, action);
        if (!signedIn) {
            OrluneAuthStore::clear();
        }
        const QString why = u"Orlune was updated while it was running.\n\nQuit and reopen Orlune "
                            u"from the menu bar to load the new version."_s;
        int tries = 0;
        AppWiring wiring({.platform = {&desktop_, &desktop_, &desktop_, &desktop_},
                          .candidates = StandInCompanion::candidates(),
                          .signIn =
                              [&tries, why](QString* error) {
                                  // Both factories share one counter; if an action asked both, two
                                  // actions would count 4, not 2.
                                  ++tries;
                                  *error = why;
                                  return std::unique_ptr<AppSignInWindow>();
                              },
                          .windows =
                              [&tries, why](const AppWindows::Host&, QString* error) {
                                  ++tries;
                                  *error = why;
                                  return std::unique_ptr<AppMainWindows>();
                              }});
        wiring.menuApp().perform(static_cast<MenuAction>(action));
        // The second try shows that a failed attempt is not remembered: the factory is asked again
        // and the user told again.
        wiring.menuApp().perform(static_cast<MenuAction>(action));
        QCOMPARE(tries, 2);
        QVERIFY(!wiring.windows());
        QVERIFY(!wiring.signIn());
        // showWarning() joins title and message with a colon and a space, so the title is "Orlune
        // could not open its windows" and the message is why, unchanged, once per try.
        QCOMPARE(desktop_.warnings, QStringList(2, u"Orlune could not open its windows: "_s + why));
    }

    void unwiredWindowsFailLoudly_data() {
        QTest::addColumn<QString>("missing");
        QTest::addColumn<QString>("said");
        QTest::newRow("sign-in") << u"signIn"_s << u"the sign-in route is not wired"_s;
        QTest::newRow("windows") << u"windows"_s << u"the windows route is not wired"_s;
    }

    // Every other route is an override the compiler checks. Wiring without either window module
    // stops at once, before a link or a menu action can go nowhere, and says what is missing.
    void unwiredWindowsFailLoudly() {
        QFETCH(QString, missing);
        QFETCH(QString, said);
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(unwiredVariable), missing);
        child.setProcessEnvironment(environment);
        // Starts this same program; the variable makes main() call wireWithout() instead of the
        // tests, so the child does not start children in turn.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(60000));
        const QString errors = QString::fromUtf8(child.readAllStandardError());
        // CrashExit means the child was ended by an abort or a signal rather than by returning
        // from main().
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY2(errors.contains(said), qPrintable(errors));
        // The key from keyLink must not turn up in what the child printed.
        QVERIFY(!errors.contains(u"s3cret"_s));
    }
};

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (qEnvironmentVariableIsSet(unwiredVariable)) {
        return wireWithout(qgetenv(unwiredVariable));
    }
    AppWiringTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_appwiring.moc"
