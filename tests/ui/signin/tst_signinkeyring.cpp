/*
 * Runs the real sign-in window against a local service and a real keyring, then looks into the
 * keyring itself to see what was kept. One service and one keyring object serve all tests, while
 * init() and cleanup() give each test a new home, a reset service and an emptied keyring. The
 * store under test is static and holds a pointer to the keyring, so it is connected in
 * initTestCase() and disconnected in cleanupTestCase(). Requests and keyring writes finish later,
 * so the helpers wait on the event loop for them.
 */
#include "Await.h"
#include "DevService.h"
#include "LibsecretStore.h"
#include "OrluneAPIClient.h"
#include "OrluneAuthStore.h"
#include "ServiceOrigin.h"
#include "SignInWindow.h"
#include "SignInWindowController.h"
#include "TestHome.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Signing in through the window against the stand-in service, with the session kept in a real
// Secret Service (a private gnome-keyring, see scripts/lib/with-keyring).
class SignInKeyringTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DevService> service_;
    std::optional<TestHome> home_;
    // Handed to OrluneAuthStore by address, so it must stay alive until cleanupTestCase() sets the
    // backend to null.
    LibsecretStore keyring_;

    // Reads past OrluneAuthStore, straight from the keyring, so a value held only in memory cannot
    // pass for a stored one. Empty when the account has no item.
    std::optional<QString> item(QLatin1StringView account) {
        return keyring_.read(OrluneAuthStore::service, account).value;
    }

    // Keyring calls run on their own thread; this waits for their outcome.
    static bool settled(const std::function<void(OrluneAuthStore::Completion)>& call) {
        // Stays empty until the completion runs. A timeout and a status other than ok both give
        // false.
        std::optional<SecretStore::Status> outcome;
        call([&outcome](SecretStore::Status status) { outcome = status; });
        return QTest::qWaitFor([&] { return outcome.has_value(); }, 20000) &&
               outcome == SecretStore::Status::ok;
    }

    // Types the address and the code the service mailed; true once the code was accepted.
    bool signIn(SignInWindowController& controller, const QString& typed, const QString& email) {
        QWidget* window = controller.window();
        auto* emailField = window->findChild<QLineEdit*>(u"emailField"_s);
        auto* codeField = window->findChild<QLineEdit*>(u"codeField"_s);
        auto* primary = window->findChild<QPushButton*>(u"primaryButton"_s);
        QTest::keyClicks(emailField, typed);
        QTest::mouseClick(primary, Qt::LeftButton);
        // The code can be asked for only after the service has handled the request, which the
        // change to the code step shows.
        if (!QTest::qWaitFor([&] { return controller.flow()->step() == SignInFlow::Step::Code; },
                             20000)) {
            return false;
        }
        QTest::keyClicks(codeField, service_->codeFor(email));
        QTest::mouseClick(primary, Qt::LeftButton);
        // The primary button is disabled during a request, so its return marks the end of it.
        // Callers check the step, the successes and the store themselves.
        return QTest::qWaitFor([&] { return primary->isEnabled(); }, 20000);
    }

private slots:
    void initTestCase() {
        service_ = std::make_unique<DevService>();
        QVERIFY(service_->isRunning());
        OrluneAuthStore::setBackend(&keyring_);
    }

    void init() {
        home_.emplace();
        ServiceOrigin::set(service_->origin());
    }

    void cleanup() {
        // The keyring outlives each test, so a session left in it would be found by the next one.
        QVERIFY(settled([](auto done) { OrluneAuthStore::clear(std::move(done)); }));
        // This is DevService's own reset(), called through the pointer; the service object stays
        // and keeps running.
        service_->reset();
        home_.reset();
    }

    void cleanupTestCase() { OrluneAuthStore::setBackend(nullptr); }

    void signInKeepsTheSession() {
        SignInWindowController controller;
        int successes = 0;
        controller.present([&] { ++successes; });
        // Typed with spaces and capitals, while the keyring must later hold the trimmed lower-case
        // address.
        QVERIFY(signIn(controller, u"  Ada@Example.org "_s, u"ada@example.org"_s));
        QCOMPARE(successes, 1);
        QVERIFY(!controller.isVisible());

        QVERIFY(OrluneAuthStore::isAuthenticated());
        const std::optional<QString> token = OrluneAuthStore::loadToken();
        QVERIFY(token && !token->isEmpty());
        QCOMPARE(item(OrluneAuthStore::tokenAccount), token);
        QCOMPARE(item(OrluneAuthStore::emailAccount), u"ada@example.org"_s);
        // A missing item counts as empty here, so it fails the check just as an empty name does.
        QVERIFY(!item(OrluneAuthStore::usernameAccount).value_or(QString()).isEmpty());

        // The kept token opens the service's data endpoints.
        Await<OrluneAPIClient::ObjectResult> today;
        OrluneAPIClient::request(u"/api/me/today"_s, {}, OrluneAPIClient::Method::Get, std::nullopt,
                                 30s, today.callback());
        QVERIFY(today.wait());
        QVERIFY(today.result().ok());

        // The next launch reads it back, off the UI thread.
        OrluneAuthStore::setBackend(&keyring_);
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        OrluneAuthStore::load();
        QTRY_VERIFY(OrluneAuthStore::isLoaded());
        QCOMPARE(OrluneAuthStore::loadToken(), token);

        // Signing out removes every item.
        QVERIFY(settled([](auto done) { OrluneAuthStore::clear(std::move(done)); }));
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        QVERIFY(!item(OrluneAuthStore::tokenAccount));
        QVERIFY(!item(OrluneAuthStore::emailAccount));
        QVERIFY(!item(OrluneAuthStore::usernameAccount));
    }

    // An account without app access still gets a session that is kept, but the success callback
    // stays silent and the window stays at the waitlist step.
    void waitlistedAccountIsSignedIn() {
        SignInWindowController controller;
        int successes = 0;
        controller.present([&] { ++successes; });
        QVERIFY(signIn(controller, u"waitlist.sam@example.org"_s, u"waitlist.sam@example.org"_s));
        QCOMPARE(controller.flow()->step(), SignInFlow::Step::Waitlist);
        QCOMPARE(successes, 0);
        // The label names the host of the service in use, and the sentence goes on directly after
        // it.
        QVERIFY(controller.window()
                    ->findChild<QLabel*>(u"waitlistLabel"_s)
                    ->text()
                    .contains(u" at 127.0.0.1 or return"_s));
        QVERIFY(OrluneAuthStore::isAuthenticated());
    }

    void expiredTokenIsPurgedOnTheNextRead() {
        // Saving does not look at the expiry: the token made with -120 is stored and found in the
        // keyring before anything reads it through the store.
        const OrluneSession expired{.token = service_->token(u"ada@example.org"_s, -120),
                                    .email = u"ada@example.org"_s,
                                    .username = u"ada"_s,
                                    .hasAppAccess = true};
        QVERIFY(settled([&](auto done) { OrluneAuthStore::save(expired, std::move(done)); }));
        QVERIFY(item(OrluneAuthStore::tokenAccount));
        // This read answers false at once and sets off the removal, which is why the items are
        // polled for below rather than checked directly.
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        // The purge runs on the keyring's thread, one item after another.
        QTRY_VERIFY(!item(OrluneAuthStore::tokenAccount));
        QTRY_VERIFY(!item(OrluneAuthStore::emailAccount));
        QTRY_VERIFY(!item(OrluneAuthStore::usernameAccount));
    }
};

QTEST_MAIN(SignInKeyringTest)
#include "tst_signinkeyring.moc"
