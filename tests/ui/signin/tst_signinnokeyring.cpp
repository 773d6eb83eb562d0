/*
 * Drives a complete sign-in up to the point where the session must be stored, and has the keyring
 * turn the write down. The window must then stay at the code step with a message, an enabled
 * button and no success reported. The test presses the button twice to show that a retry asks the
 * user again, counting the prompts as it goes.
 */
#include "DevService.h"
#include "FullMallocStacks.h"
#include "LibsecretStore.h"
#include "OrluneAuthStore.h"
#include "PrivateKeyring.h"
#include "ServiceOrigin.h"
#include "SignInWindow.h"
#include "SignInWindowController.h"
#include "TestHome.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;

// Signing in through the window against the stand-in service on a desktop whose keyring has no
// collection to store into, and whose prompt to make one is dismissed (a private gnome-keyring,
// see scripts/lib/with-keyring --no-default-collection).
class SignInNoKeyringTest : public QObject {
    Q_OBJECT

private slots:
    void sessionThatCannotBeKeptIsNoSignIn() {
        DevService service;
        QVERIFY(service.isRunning());
        TestHome home;
        ServiceOrigin::set(service.origin());
        LibsecretStore keyring;
        OrluneAuthStore::setBackend(&keyring);
        // Loading from a keyring without a collection must finish and leave the user signed out.
        OrluneAuthStore::load();
        QTRY_VERIFY(OrluneAuthStore::isLoaded());
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        // Reading raises no prompt. Starting from 0 also lets the count in the loop equal the
        // attempt number.
        QCOMPARE(PrivateKeyring::prompts(), 0);

        SignInWindowController controller;
        int successes = 0;
        controller.present([&] { ++successes; });
        QWidget* window = controller.window();
        auto* primary = window->findChild<QPushButton*>(u"primaryButton"_s);
        auto* error = window->findChild<QLabel*>(u"errorLabel"_s);
        QTest::keyClicks(window->findChild<QLineEdit*>(u"emailField"_s), u"ada@example.org"_s);
        QTest::mouseClick(primary, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(controller.flow()->step(), SignInFlow::Step::Code, 20000);
        // Typed once, before the loop: the second press works with what is already in the window.
        QTest::keyClicks(window->findChild<QLineEdit*>(u"codeField"_s),
                         service.codeFor(u"ada@example.org"_s));

        const QString declined = u"Session not saved: you declined the keyring prompt"_s;
        // Attempt 1 ends with one prompt in total and attempt 2 with two, so a press neither skips
        // the prompt nor repeats it.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            QTest::mouseClick(primary, Qt::LeftButton);
            QTRY_COMPARE_WITH_TIMEOUT(error->text(), declined, 20000);
            QVERIFY(primary->isEnabled());
            // One prompt per try: the first refusal ends it.
            QCOMPARE(PrivateKeyring::prompts(), attempt);
            QVERIFY(window->isVisible());
            QCOMPARE(controller.flow()->step(), SignInFlow::Step::Code);
            QCOMPARE(successes, 0);
            QVERIFY(!OrluneAuthStore::isAuthenticated());
            // Asks the keyring itself, so a partly written session would show up even though the
            // store says signed out.
            QCOMPARE(PrivateKeyring::items(OrluneAuthStore::service), QByteArray());
        }
        // The keyring is a local object, so the static store has to let go of it before it is
        // destroyed.
        OrluneAuthStore::setBackend(nullptr);
    }
};

QTEST_MAIN(SignInNoKeyringTest)
#include "tst_signinnokeyring.moc"
