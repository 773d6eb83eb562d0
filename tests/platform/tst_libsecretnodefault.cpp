#include "FullMallocStacks.h"
#include "LibsecretStore.h"
#include "PrivateKeyring.h"
#include "TestHome.h"

#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using Status = SecretStore::Status;

// Runs against a private gnome-keyring that has no collection to store into (see
// scripts/lib/with-keyring --no-default-collection), whose prompts all fail as if dismissed.
class LibsecretNoDefaultTest : public QObject {
    Q_OBJECT

private:
    static inline const QString service = u"com.tarnwicklab.orlune.session"_s;

private slots:
    // Writing needs a keyring, and making one takes a prompt: one per write, reported as
    // declined, and no item lands anywhere (not in the session collection either).
    void writeIsDeclinedAfterOnePrompt() {
        TestHome home;
        LibsecretStore store;
        QCOMPARE(PrivateKeyring::prompts(), 0);
        QCOMPARE(store.write(service, u"orlune_token"_s, u"t"_s), Status::declined);
        QCOMPARE(PrivateKeyring::prompts(), 1);
        QCOMPARE(PrivateKeyring::items(service), QByteArray());

        // Reading and removing need no keyring of their own and raise nothing.
        const SecretStore::Read read = store.read(service, u"orlune_token"_s);
        QCOMPARE(read.status, Status::ok);
        QVERIFY(!read.value);
        QCOMPARE(store.remove(service, u"orlune_token"_s), Status::ok);
        QCOMPARE(PrivateKeyring::prompts(), 1);
    }
};

QTEST_GUILESS_MAIN(LibsecretNoDefaultTest)
#include "tst_libsecretnodefault.moc"
