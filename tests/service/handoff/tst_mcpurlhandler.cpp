#include "BackgroundJobs.h"
#include "McpKey.h"
#include "McpKeyStore.h"
#include "McpURLHandler.h"
#include "StandInCompanion.h"
#include "TestHome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString tokenFile = u".config/orlune-mcp/token"_s;
// The secret part of every key in these links; nothing the user is shown may contain it.
const QString secret = u"S3cretPart"_s;

// Writes the prefix in place of "@", so the rows read like the links they stand for.
QString link(QString text) {
    // Each "@" is replaced, so a row with two keys gets two prefixes, and a literal "@" cannot be
    // written in a row.
    return text.replace(u'@', McpKey::prefix());
}

QString invalidKeyBody() {
    return u"The link did not include a valid "_s + McpKey::prefix() + u" key."_s;
}

// What one handle() call led to, once its run (if any) is over.
struct Outcome {
    // One {title, body} pair for each notification, in the order of delivery.
    QList<QStringList> notifications;
    int provisionedPosts = 0;
    int showConnectPosts = 0;
};

Outcome handleAndSettle(const QString& url,
                        std::chrono::milliseconds deadline = McpURLHandler::provisionDeadline) {
    // Shared with the callbacks rather than captured by reference: waitForDone() gives up after 30
    // seconds, and a run still going then would otherwise write to a dead local.
    auto outcome = std::make_shared<Outcome>();
    McpURLHandler::handle(
        QUrl(url),
        [outcome](const QString& title, const QString& body) {
            outcome->notifications << QStringList{title, body};
        },
        {
            .keyProvisioned = [outcome] { ++outcome->provisionedPosts; },
            .showConnect = [outcome] { ++outcome->showConnectPosts; },
        },
        StandInCompanion::candidates(), deadline);
    // A run is done when its queued outcome has been delivered on this thread.
    BackgroundJobs::pool().waitForDone(30000);
    // Waiting for the pool blocks this thread's event loop, so an outcome queued by a worker is
    // delivered only here. Without this call the counters would still be zero.
    QCoreApplication::processEvents();
    return *outcome;
}

} // namespace

class McpURLHandlerTest : public QObject {
    Q_OBJECT

private slots:
    // An answer cached in the previous row belongs to a home that no longer exists and would upset
    // the first check in links().
    void init() { McpKeyStore::invalidateCache(); }

    void links_data() {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("title"); // empty: no notification at all
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("storedKey"); // empty: the companion never ran

        const QString saved = u"MCP key saved"_s;
        const QString savedBody = u"Cursor can use Orlune without copying the key."_s;
        const QString failed = u"MCP key handoff failed"_s;
        const QString unknown = u"Unknown orlune-mcp link"_s;

        QTest::newRow("plain") << link(u"orlune-mcp://provision?key=@S3cretPart"_s) << saved
                               << savedBody << link(u"@S3cretPart"_s);
        QTest::newRow("capitals") << link(u"ORLUNE-MCP://Provision?key=@S3cretPart"_s) << saved
                                  << savedBody << link(u"@S3cretPart"_s);
        // %20%0A decodes to a space and a line feed, %20%09 to a space and a tab. White space is
        // trimmed at the ends only; the rows further down show that inside the key it makes the
        // link invalid.
        QTest::newRow("spaces around the key")
            << link(u"orlune-mcp://provision?key=%20%0A@S3cretPart%20%09"_s) << saved << savedBody
            << link(u"@S3cretPart"_s);
        // The query must be split at "&" before it is decoded. Decoded first, %26 would end the
        // key after "%x" and turn "y" into an item of its own.
        QTest::newRow("encoded % and & in the key")
            << link(u"orlune-mcp://provision?key=@S3cretPart%25x%26y&other=1"_s) << saved
            << savedBody << link(u"@S3cretPart%x&y"_s);
        QTest::newRow("two keys, first valid")
            << link(u"orlune-mcp://provision?key=@S3cretPart&key=@other"_s) << saved << savedBody
            << link(u"@S3cretPart"_s);
        // The first "key" item decides. A valid one behind it is not searched for.
        QTest::newRow("two keys, only the second valid")
            << link(u"orlune-mcp://provision?key=S3cretPart&key=@S3cretPart"_s) << failed
            << invalidKeyBody() << QString();
        // The companion would get less than the link carried (a NUL ends its argument there) or
        // a key no service issues; either way the user must not read "saved".
        const QList<std::pair<const char*, QString>> notWhole{
            {"NUL inside the key", u"@S3cret%00Part"_s},
            {"NUL at its end", u"@S3cretPart%00"_s},
            {"space inside", u"@S3cret%20Part"_s},
            {"tab inside", u"@S3cret%09Part"_s},
            {"line break inside", u"@S3cret%0APart"_s},
            {"delete character", u"@S3cret%7FPart"_s},
            {"next-line control", u"@S3cret%C2%85Part"_s},
            {"no-break space", u"@S3cret%C2%A0Part"_s},
            {"bytes that are not UTF-8", u"@S3cret%FFPart"_s},
        };
        // %C2%85 and %C2%A0 are the UTF-8 forms of U+0085 and U+00A0, which a check for ASCII
        // controls and spaces alone would let through. Every one of these rows expects the failure
        // notice and no stored key.
        for (const auto& [name, key] : notWhole) {
            QTest::newRow(name) << link(u"orlune-mcp://provision?key="_s + key) << failed
                                << invalidKeyBody() << QString();
        }
        QTest::newRow("no query") << u"orlune-mcp://provision"_s << failed << invalidKeyBody()
                                  << QString();
        QTest::newRow("empty key")
            << u"orlune-mcp://provision?key="_s << failed << invalidKeyBody() << QString();
        QTest::newRow("item name in capitals") << link(u"orlune-mcp://provision?Key=@S3cretPart"_s)
                                               << failed << invalidKeyBody() << QString();
        // The replacement runs on the finished link, after link() has put the lower-case prefix
        // in.
        QTest::newRow("prefix in capitals")
            << link(u"orlune-mcp://provision?key=@S3cretPart"_s)
                   .replace(McpKey::prefix(), McpKey::prefix().toUpper())
            << failed << invalidKeyBody() << QString();
        // An unknown link is shown back to the user with the secret part replaced by "…", while
        // the prefix stays readable.
        QTest::newRow("wrong host") << link(u"orlune-mcp://connect?key=@S3cretPart"_s) << unknown
                                    << link(u"orlune-mcp://connect?key=@…"_s) << QString();
        // This key has no prefix, so it can only be masked by its item name, and "KEY" counts for
        // that. Accepting a key is stricter: "Key" is refused above. The other item, x=1, is shown
        // unchanged.
        QTest::newRow("mistyped host and item name")
            << link(u"orlune-mcp://provison?KEY=S3cretPart&x=1"_s) << unknown
            << link(u"orlune-mcp://provison?KEY=@…&x=1"_s) << QString();
        // k%65y decodes to "key", so the name has to be decoded before it is compared, or the
        // secret would be shown. The %25 in the other item must stay encoded.
        QTest::newRow("encoded item name, percent elsewhere")
            << link(u"orlune-mcp://provison?k%65y=S3cretPart&next=50%25"_s) << unknown
            << link(u"orlune-mcp://provison?key=@…&next=50%25"_s) << QString();
        // There is no query item here, so the key has to be recognised by its prefix within the
        // path; the fragment behind it survives.
        QTest::newRow("key in the path")
            << link(u"orlune-mcp://connect/@S3cretPart#top"_s) << unknown
            << link(u"orlune-mcp://connect/@…#top"_s) << QString();
        // The scheme matches but the host is empty, which is reported as an unknown link, not as
        // an invalid key.
        QTest::newRow("no host") << link(u"orlune-mcp:?key=@S3cretPart"_s) << unknown
                                 << link(u"orlune-mcp:?key=@…"_s) << QString();
        // Links of another scheme are ignored altogether: no notification, no post and no stored
        // key.
        QTest::newRow("other scheme")
            << link(u"https://provision?key=@S3cretPart"_s) << QString() << QString() << QString();
        QTest::newRow("no scheme")
            << link(u"provision?key=@S3cretPart"_s) << QString() << QString() << QString();
    }

    void links() {
        QFETCH(QString, url);
        QFETCH(QString, title);
        QFETCH(QString, body);
        QFETCH(QString, storedKey);
        TestHome home;
        // Besides proving that the home starts without a key, this question puts a "no" into the
        // cache, which the last check of this test needs.
        QCOMPARE(McpKeyStore::isProvisioned(), false);

        const Outcome outcome = handleAndSettle(url);

        // The whole list is compared, so a second notification fails a row just as a wrong text
        // does.
        const QList<QStringList> expected =
            title.isEmpty() ? QList<QStringList>{} : QList<QStringList>{{title, body}};
        QCOMPARE(outcome.notifications, expected);
        for (const QStringList& shown : outcome.notifications) {
            QVERIFY2(!shown.join(u'\n').contains(secret), qPrintable(shown.join(u'\n')));
        }
        // A stored key stands for a successful run, which makes each post exactly once. Rows
        // without one expect neither post.
        const bool ran = !storedKey.isEmpty();
        QCOMPARE(outcome.provisionedPosts, ran ? 1 : 0);
        QCOMPARE(outcome.showConnectPosts, ran ? 1 : 0);
        // Content that is not JSON gives an empty object, so its key reads as an empty string,
        // which is what rows without a stored key expect.
        const QJsonObject token = QJsonDocument::fromJson(home.read(tokenFile)).object();
        QCOMPARE(token.value(u"key"_s).toString(), storedKey);
        // The cached "no" from before the run is dropped as soon as the run is over.
        QCOMPARE(McpKeyStore::isProvisioned(), ran);
    }

    // The companion's output is shown when it fails; a companion that echoes the key, or prints
    // markup, must not get either onto the screen as is.
    void failedRunShowsOutputWithoutTheKey() {
        TestHome home;
        StandInCompanion::Switch fail("ORLUNE_COMPANION_FAIL_COMMAND", "provision");
        // The output repeats the key without the leading space that the link carried as %20, so
        // masking has to look for the trimmed key, not for the raw text of the link.
        const QByteArray output =
            "rejected " + link(u"@S3cretPart"_s).toUtf8() + " (see <https://x.test/?a&b>)";
        StandInCompanion::Switch text("ORLUNE_COMPANION_FAIL_OUTPUT", output);

        const Outcome outcome =
            handleAndSettle(link(u"orlune-mcp://provision?key=%20@S3cretPart"_s));

        QCOMPARE(outcome.notifications,
                 (QList<QStringList>{{u"MCP key handoff failed"_s,
                                      link(u"rejected @… (see <https://x.test/?a&b>)"_s)}}));
        // The keyProvisioned post is made after a failed run too; showConnect is made only after a
        // successful one.
        QCOMPARE(outcome.provisionedPosts, 1);
        QCOMPARE(outcome.showConnectPosts, 0);
        QVERIFY(!QFile::exists(home.filePath(tokenFile)));
    }

    // A companion that never finishes is stopped at the deadline, and the user hears that the
    // hand-off failed instead of nothing at all.
    void hungRunIsStopped() {
        TestHome home;
        // 3,600,000 ms is an hour, far beyond both the 500 ms deadline and the 30-second wait in
        // handleAndSettle(), so the run cannot end by itself during the test.
        StandInCompanion::Switch delay("ORLUNE_COMPANION_DELAY_MS", "3600000");
        StandInCompanion::Switch delayed("ORLUNE_COMPANION_DELAY_COMMAND", "provision");
        QElapsedTimer clock;
        clock.start();

        const Outcome outcome =
            handleAndSettle(link(u"orlune-mcp://provision?key=@S3cretPart"_s), 500ms);

        // The limit lies below the 30 seconds after which waitForDone() gives up, so a run that
        // was never stopped fails here.
        QVERIFY(clock.elapsed() < 20000);
        QCOMPARE(outcome.notifications,
                 (QList<QStringList>{{u"MCP key handoff failed"_s,
                                      u"The command did not finish within 0.5 seconds and was "
                                      u"stopped."_s}}));
        QCOMPARE(outcome.provisionedPosts, 1);
        QCOMPARE(outcome.showConnectPosts, 0);
        QVERIFY(!QFile::exists(home.filePath(tokenFile)));
    }

    // Two links opened together start two runs; each reports its own outcome.
    void twoLinksAtOnce() {
        TestHome home;
        QStringList titles;
        int provisioned = 0;
        const auto notify = [&titles](const QString& title, const QString&) { titles << title; };
        // showConnect is left out, so these successful runs also cover a caller that sets only one
        // of the posts.
        const McpURLHandler::Posts posts{.keyProvisioned = [&provisioned] { ++provisioned; }};
        // handle() is called directly because handleAndSettle() would wait for the first run to
        // end before the second could start.
        McpURLHandler::handle(QUrl(link(u"orlune-mcp://provision?key=@one"_s)), notify, posts,
                              StandInCompanion::candidates());
        McpURLHandler::handle(QUrl(link(u"orlune-mcp://provision?key=@two"_s)), notify, posts,
                              StandInCompanion::candidates());
        // The titles are compared as soon as the second post is counted, so a run's notification
        // has to arrive no later than its keyProvisioned post.
        QTRY_COMPARE_WITH_TIMEOUT(provisioned, 2, 30000);
        QCOMPARE(titles, (QStringList{u"MCP key saved"_s, u"MCP key saved"_s}));
        const QString stored =
            QJsonDocument::fromJson(home.read(tokenFile)).object().value(u"key"_s).toString();
        // Either run may write last, so both keys are accepted, but only as a whole: a mixture of
        // the two fails.
        QVERIFY2(stored == link(u"@one"_s) || stored == link(u"@two"_s), qPrintable(stored));
    }
};

QTEST_GUILESS_MAIN(McpURLHandlerTest)
#include "tst_mcpurlhandler.moc"
