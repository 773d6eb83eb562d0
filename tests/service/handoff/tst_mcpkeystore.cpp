/*
 * Puts token files of many shapes into a temporary TestHome and checks whether
 * McpKeyStore::isProvisioned() accepts them. The store keeps its clock and its cached answer in
 * static state, so init() installs a clock that reads nowMs_ and drops the cache before each test
 * function and data row, and cleanup() undoes both. Tests move time on by adding to nowMs_ instead
 * of waiting. A test that changes the file and asks again must first invalidate the cache or pass
 * its lifetime.
 */
#include "McpKey.h"
#include "McpKeyStore.h"
#include "TestHome.h"

#include <QtTest>
#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString tokenFile = u".config/orlune-mcp/token"_s;

// The text is appended as a C string, so it ends at its first NUL, while bytes from 0x80 up are
// copied unchanged; the invalid UTF-8 rows depend on that.
QByteArray withPrefix(const char* rest) {
    return McpKey::prefix().toUtf8() + rest;
}

} // namespace

class McpKeyStoreTest : public QObject {
    Q_OBJECT

private:
    qint64 nowMs_ = 0;

private slots:
    void init() {
        nowMs_ = 1'000'000;
        McpKeyStore::setClock([this] { return nowMs_; });
        McpKeyStore::invalidateCache();
    }

    void cleanup() {
        // The lambda set in init() captures this object, so it must not stay installed once the
        // object is gone.
        McpKeyStore::setClock({});
        McpKeyStore::invalidateCache();
    }

    void prefixIsFourCharacters() {
        // The rows with an upper-case prefix need letters here, or toUpper() would leave the key
        // valid.
        QVERIFY(QRegularExpression(u"^[a-z]{3}_$"_s).match(McpKey::prefix()).hasMatch());
    }

    void tokenForms_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("provisioned");
        QTest::newRow("json key") << "{\"key\":\"" + withPrefix("abc123") + "\"}" << true;
        // The doubled backslash leaves \n for the JSON parser, so the decoded key has two spaces
        // in front and a line feed behind, and still counts.
        QTest::newRow("json key padded") << "{\"key\":\"  " + withPrefix("abc") + "\\n\"}" << true;
        QTest::newRow("json key without prefix") << QByteArray(R"({"key":"abc123"})") << false;
        // An empty JSON key is final: the text of the file is not read as a bare key.
        QTest::newRow("json key blank") << QByteArray(R"({"key":"  "})") << false;
        QTest::newRow("json key upper-case prefix")
            << "{\"key\":\"" + withPrefix("abc").toUpper() + "\"}" << false;
        QTest::newRow("json key not a string") << QByteArray(R"({"key":5})") << false;
        QTest::newRow("json array") << "[\"" + withPrefix("abc") + "\"]" << false;
        QTest::newRow("bare key") << withPrefix("abc123") << true;
        QTest::newRow("bare key, trailing newline") << withPrefix("abc123\n") << true;
        QTest::newRow("bare key, white space around") << " \t" + withPrefix("abc\r\n\n") << true;
        QTest::newRow("bare text without prefix") << QByteArray("abc123\n") << false;
        // The bytes FF and FE occur nowhere in UTF-8, so a valid prefix is not enough: the whole
        // text must decode.
        QTest::newRow("bare key, invalid UTF-8") << withPrefix("ab\xff\xfe") << false;
        QTest::newRow("json key, invalid UTF-8")
            << "{\"key\":\"" + withPrefix("ab\xc3\x28") + "\"}" << false;
        QTest::newRow("empty file") << QByteArray() << false;
    }

    void tokenForms() {
        QFETCH(QByteArray, content);
        QFETCH(bool, provisioned);
        TestHome home;
        home.write(tokenFile, content);
        QCOMPARE(McpKeyStore::isProvisioned(), provisioned);
    }

    // Only a regular file of bounded size counts; a FIFO must not block the main thread waiting
    // for a writer.
    void unusableTokenPaths_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing") << u"missing"_s;
        QTest::newRow("fifo") << u"fifo"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("oversized") << u"oversized"_s;
        QTest::newRow("unreadable") << u"unreadable"_s;
    }

    void unusableTokenPaths() {
        QFETCH(QString, kind);
        TestHome home;
        const QString path = home.filePath(tokenFile);
        // The folder is made for every kind, so in the "missing" row only the file itself is
        // absent.
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        if (kind == u"fifo"_s) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == u"folder"_s) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"oversized"_s) {
            // The content starts like a valid bare key and runs on for 2 << 20 = 2,097,152 more
            // bytes, which leaves the size as the reason to refuse it.
            home.write(tokenFile, withPrefix("") + QByteArray(2 << 20, 'a'));
        } else if (kind == u"unreadable"_s) {
            if (::geteuid() == 0) {
                QSKIP("root reads any file");
            }
            home.write(tokenFile, withPrefix("abc"));
            // Only the owner's write permission remains, so opening for reading fails although the
            // key inside is well formed.
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        }
        QCOMPARE(McpKeyStore::isProvisioned(), false);
    }

    // The companion writes under $HOME/.config whatever XDG_CONFIG_HOME says.
    void tokenPathIgnoresXdgConfigHome() {
        TestHome home;
        QTemporaryDir elsewhere;
        qputenv("XDG_CONFIG_HOME", elsewhere.path().toUtf8());
        QDir().mkpath(elsewhere.filePath(u"orlune-mcp"_s));
        QFile stray(elsewhere.filePath(u"orlune-mcp/token"_s));
        QVERIFY(stray.open(QIODevice::WriteOnly));
        stray.write(withPrefix("abc"));
        stray.close();
        QCOMPARE(McpKeyStore::tokenPath(), home.filePath(tokenFile));
        QCOMPARE(McpKeyStore::isProvisioned(), false);

        // The "no" just given is cached and the clock has not moved, so without this the new file
        // would go unseen.
        McpKeyStore::invalidateCache();
        home.write(tokenFile, withPrefix("abc"));
        QCOMPARE(McpKeyStore::isProvisioned(), true);
    }

    void answerIsCachedForTwoMinutes() {
        TestHome home;
        home.write(tokenFile, withPrefix("abc"));
        QCOMPARE(McpKeyStore::isProvisioned(), true);

        QVERIFY(QFile::remove(home.filePath(tokenFile)));
        // The file is gone, so a "yes" one millisecond before the end can only come from the
        // cache. One more millisecond makes the age equal to the lifetime, and that already counts
        // as expired.
        nowMs_ += McpKeyStore::cacheLifetimeMs - 1;
        QCOMPARE(McpKeyStore::isProvisioned(), true);
        nowMs_ += 1;
        QCOMPARE(McpKeyStore::isProvisioned(), false);

        // A false answer is cached as well, until the cache is invalidated.
        home.write(tokenFile, withPrefix("abc"));
        nowMs_ += McpKeyStore::cacheLifetimeMs - 1;
        QCOMPARE(McpKeyStore::isProvisioned(), false);
        McpKeyStore::invalidateCache();
        QCOMPARE(McpKeyStore::isProvisioned(), true);
    }

    void handlerNeverInstalledOffMacos() {
        TestHome home;
        // Something exists at the handler path on every platform, so elsewhere than on macOS the
        // "no" cannot come from a missing path.
        QVERIFY(QDir().mkpath(McpKeyStore::handlerPath()));
#ifdef Q_OS_MACOS
        QCOMPARE(McpKeyStore::handlerInstalled(), true);
#else
        QCOMPARE(McpKeyStore::handlerInstalled(), false);
#endif
    }
};

QTEST_GUILESS_MAIN(McpKeyStoreTest)
#include "tst_mcpkeystore.moc"
