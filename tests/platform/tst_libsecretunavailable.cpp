#include "LibsecretStore.h"
#include "TestHome.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

// Runs with a session bus address that leads nowhere, as on a desktop without a Secret Service.
class LibsecretUnavailableTest : public QObject {
    Q_OBJECT

private slots:
    void failsSilentlyWithOneWarning() {
        TestHome home;
        const QString secret = u"eyJzZWNyZXQiOiJkby1ub3QtbG9nIn0"_s;
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(u"^Secret Service unavailable, the session will "
                                                u"not be kept: (?!.*"_s +
                                                secret + u")"_s));
        // Any further warning fails the test, and so does one that carries the value.
        QTest::failOnWarning(QRegularExpression(u".*"_s));

        LibsecretStore store;
        const QString service = u"com.tarnwicklab.orlune.session"_s;
        for (int round = 0; round < 2; ++round) {
            QCOMPARE(store.write(service, u"orlune_token"_s, secret),
                     SecretStore::Status::unavailable);
            const SecretStore::Read read = store.read(service, u"orlune_token"_s);
            QCOMPARE(read.status, SecretStore::Status::unavailable);
            QVERIFY(!read.value);
            QCOMPARE(store.remove(service, u"orlune_token"_s), SecretStore::Status::unavailable);
        }
    }
};

QTEST_GUILESS_MAIN(LibsecretUnavailableTest)
#include "tst_libsecretunavailable.moc"
