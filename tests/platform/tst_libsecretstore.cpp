/*
 * Exercises LibsecretStore against a live Secret Service from both sides: through the store
 * itself, and through secretTool, which plants items or looks at what was stored. The tests share
 * one store_ and one keyring, so cleanup has to remove what a test leaves behind. The test that
 * locks the login keyring stands last, because Qt Test runs the slots in the order they are
 * declared and nothing here unlocks the keyring again.
 */
#include "FullMallocStacks.h"
#include "LibsecretStore.h"
#include "PrivateKeyring.h"
#include "TestHome.h"

#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;
using Status = SecretStore::Status;

namespace {

const QString service = u"com.tarnwicklab.orlune.session"_s;

// secret-tool is another Secret Service client: what it sees is what any other program sees.
QByteArray secretTool(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess tool;
    tool.start(u"secret-tool"_s, arguments);
    // Returned as text, so that a comparison with an expected value shows the cause when it fails.
    if (!tool.waitForStarted()) {
        return "secret-tool did not start";
    }
    tool.write(input);
    // "secret-tool store" reads the secret from its input until the input ends. Without the close
    // it would keep waiting, and waitForFinished would run into its timeout.
    tool.closeWriteChannel();
    tool.waitForFinished();
    return tool.readAllStandardOutput();
}

} // namespace

// Runs against a private gnome-keyring (see scripts/lib/with-keyring).
class LibsecretStoreTest : public QObject {
    Q_OBJECT

private:
    // Built anew by init and dropped by cleanup, so no two tests share a home.
    std::optional<TestHome> home_;
    LibsecretStore store_;

    // Drops the status, so an empty result alone does not tell a missing item from a failed read.
    // Tests that need the difference call read themselves.
    std::optional<QString> value_(const QString& account) {
        return store_.read(service, account).value;
    }

private slots:
    void init() {
        home_.emplace();
        // A working Secret Service never warns.
        QTest::failOnWarning(QRegularExpression(u".*"_s));
    }

    void cleanup() {
        // Three accounts under two services make six removals, including items the test never
        // wrote, so the results are not checked. A test that uses another account or service has
        // to add it here, or its item stays for the next test.
        for (const QString& account : {u"orlune_token"_s, u"orlune_email"_s, u"other"_s}) {
            store_.remove(service, account);
            store_.remove(u"another.service"_s, account);
        }
        home_.reset();
    }

    void roundTrip_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("token") << u"eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjE3MDAwMDAwMDB9.c2ln"_s;
        QTest::newRow("non-ascii") << u"J\u00fcrgen \u2014 \u5c0f\u660e \U0001F600"_s;
        QTest::newRow("empty") << QString();
        QTest::newRow("long") << QString(8192, u'x');
    }

    void roundTrip() {
        QFETCH(QString, value);
        QVERIFY(!value_(u"orlune_token"_s));
        QCOMPARE(store_.write(service, u"orlune_token"_s, value), Status::ok);
        // An optional without a value never equals a string, so the "empty" row passes only if the
        // item is there and holds an empty text.
        QCOMPARE(value_(u"orlune_token"_s), value);
        QCOMPARE(store_.remove(service, u"orlune_token"_s), Status::ok);
        QVERIFY(!value_(u"orlune_token"_s));
    }

    // Items are filed under the schema and the two attributes, with the value as UTF-8 text.
    void layoutSeenByOtherClients() {
        store_.write(service, u"orlune_email"_s, u"j\u00fcno@example.net"_s);
        // The ü must arrive as the two UTF-8 bytes c3 bc, and with no line break after the value.
        QCOMPARE(secretTool({u"lookup"_s, u"service"_s, service, u"account"_s, u"orlune_email"_s}),
                 QByteArray("j\xc3\xbcno@example.net"));
        const QByteArray listing = secretTool(
            {u"search"_s, u"--all"_s, u"service"_s, service, u"account"_s, u"orlune_email"_s});
        QVERIFY2(listing.contains("schema = com.tarnwicklab.orlune\n"), listing.constData());
        // The listing heads each item with its object path in brackets, so counting "[/" counts
        // the items.
        QCOMPARE(listing.count("[/"), 1);
    }

    void accountsAndServicesAreSeparate() {
        store_.write(service, u"orlune_token"_s, u"t"_s);
        store_.write(service, u"orlune_email"_s, u"e"_s);
        store_.write(u"another.service"_s, u"orlune_token"_s, u"o"_s);
        // The email item shares its service with the removed one, and the third item shares its
        // account. A removal that matched on one attribute alone would take one of them as well.
        store_.remove(service, u"orlune_token"_s);
        QVERIFY(!value_(u"orlune_token"_s));
        QCOMPARE(value_(u"orlune_email"_s), u"e"_s);
        QCOMPARE(store_.read(u"another.service"_s, u"orlune_token"_s).value, u"o"_s);
        QVERIFY(!value_(u"other"_s));
    }

    void removeTakesEveryMatchingItem() {
        // Two items for one account, as another client might leave them.
        for (const QByteArray& label : {QByteArray("first"), QByteArray("second")}) {
            // The extra "label" attribute keeps the two items apart. With identical attributes the
            // second store would replace the first, and only one item would be left to remove.
            secretTool({u"store"_s, u"--label"_s, QString::fromLatin1(label), u"xdg:schema"_s,
                        u"com.tarnwicklab.orlune"_s, u"service"_s, service, u"account"_s,
                        u"orlune_token"_s, u"label"_s, QString::fromLatin1(label)},
                       "value-" + label);
        }
        QVERIFY(value_(u"orlune_token"_s));
        QCOMPARE(store_.remove(service, u"orlune_token"_s), Status::ok);
        QVERIFY(!value_(u"orlune_token"_s));
        QCOMPARE(secretTool({u"search"_s, u"--all"_s, u"service"_s, service}).count("[/"), 0);
    }

    void bytesThatAreNotUtf8ReadAsAbsent() {
        secretTool({u"store"_s, u"--label"_s, u"broken"_s, u"xdg:schema"_s,
                    u"com.tarnwicklab.orlune"_s, u"service"_s, service, u"account"_s,
                    u"orlune_token"_s},
                   "ab\xff\xfe");
        // Shows that the item exists with its raw bytes, so the missing value below comes from
        // decoding and not from a failed store.
        QCOMPARE(secretTool({u"lookup"_s, u"service"_s, service, u"account"_s, u"orlune_token"_s}),
                 QByteArray("ab\xff\xfe"));
        QCOMPARE(store_.read(service, u"orlune_token"_s).status, Status::ok);
        QVERIFY(!value_(u"orlune_token"_s));
    }

    // With the login keyring locked, each call raises one unlock prompt; the stand-in prompter
    // fails it, which the keyring reports as dismissed. Nothing is read, written or removed.
    void lockedKeyringRefusesWithOnePromptPerCall() {
        // The item has to be stored before the lock, since a write is refused afterwards.
        QCOMPARE(store_.write(service, u"orlune_token"_s, u"kept"_s), Status::ok);
        QProcess lock;
        // With --print-reply dbus-send waits for the service's answer, so the read below cannot
        // run ahead of the lock.
        lock.start(u"dbus-send"_s,
                   {u"--session"_s, u"--print-reply"_s, u"--dest=org.freedesktop.secrets"_s,
                    u"/org/freedesktop/secrets"_s, u"org.freedesktop.Secret.Service.Lock"_s,
                    u"array:objpath:/org/freedesktop/secrets/collection/login"_s});
        QVERIFY(lock.waitForFinished());
        QCOMPARE(lock.exitCode(), 0);
        // Prompts are counted from here, so those raised by earlier calls do not matter.
        const qsizetype before = PrivateKeyring::prompts();

        QCOMPARE(store_.read(service, u"orlune_token"_s).status, Status::locked);
        QCOMPARE(PrivateKeyring::prompts(), before + 1);
        QCOMPARE(store_.write(service, u"orlune_email"_s, u"e"_s), Status::locked);
        QCOMPARE(PrivateKeyring::prompts(), before + 2);
        QCOMPARE(store_.remove(service, u"orlune_token"_s), Status::locked);
        QCOMPARE(PrivateKeyring::prompts(), before + 3);

        // The token item is still there, and nothing else was added.
        QCOMPARE(secretTool({u"search"_s, u"--all"_s, u"service"_s, service}).count("[/"), 1);
    }
};

QTEST_GUILESS_MAIN(LibsecretStoreTest)
#include "tst_libsecretstore.moc"
