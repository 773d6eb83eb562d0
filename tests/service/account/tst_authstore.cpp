#include "GatedSecretStore.h"
#include "JwtFixture.h"
#include "MemorySecretStore.h"
#include "OrluneAuthStore.h"
#include "TestHome.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Status = SecretStore::Status;

namespace {

const QString service = u"com.tarnwicklab.orlune.session"_s;
constexpr double fixedNow = 1'700'000'000.0;

QString payloadWithExp(const QJsonValue& exp) {
    return JwtFixture::withPayload({{u"exp"_s, exp}});
}

} // namespace

class AuthStoreTest : public QObject {
    Q_OBJECT

private:
    std::optional<TestHome> home_;
    std::optional<MemorySecretStore> store_;

    // A session left by an earlier run, read as the app reads it at launch.
    void seed(const QString& token) {
        store_->write(service, u"orlune_token"_s, token);
        store_->write(service, u"orlune_email"_s, u"juno@example.net"_s);
        store_->write(service, u"orlune_username"_s, u"juno"_s);
        OrluneAuthStore::load();
        QVERIFY(OrluneAuthStore::isLoaded());
        store_->clearOperations();
    }

    static OrluneSession session(const QString& email = u"ada@example.org"_s) {
        return {.token = JwtFixture::expiringIn(3600),
                .email = email,
                .username = u"ada"_s,
                .hasAppAccess = true};
    }

private slots:
    void init() {
        home_.emplace();
        store_.emplace();
        OrluneAuthStore::setBackend(&*store_);
    }

    void cleanup() {
        OrluneAuthStore::setBackend(nullptr);
        store_.reset();
        home_.reset();
    }

    void isExpired_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("expired");

        QTest::newRow("exp in the future") << payloadWithExp(fixedNow + 3600) << false;
        QTest::newRow("exp just now") << payloadWithExp(fixedNow) << false;
        QTest::newRow("exp exactly 30 s ago") << payloadWithExp(fixedNow - 30) << false;
        QTest::newRow("exp 30.5 s ago") << payloadWithExp(fixedNow - 30.5) << true;
        QTest::newRow("exp 31 s ago") << payloadWithExp(fixedNow - 31) << true;
        QTest::newRow("exp long ago") << payloadWithExp(0) << true;
        QTest::newRow("exp huge") << payloadWithExp(1e300) << false;

        QTest::newRow("no exp") << JwtFixture::withPayload({{u"sub"_s, u"juno"_s}}) << false;
        QTest::newRow("exp as string") << payloadWithExp(u"1"_s) << false;
        QTest::newRow("exp null") << payloadWithExp(QJsonValue::Null) << false;
        QTest::newRow("exp boolean") << payloadWithExp(true) << false;
        QTest::newRow("payload is an array")
            << JwtFixture::withPayloadPiece(JwtFixture::piece("[1700000000]")) << false;
        QTest::newRow("payload is not json")
            << JwtFixture::withPayloadPiece(JwtFixture::piece("exp=1")) << false;
        QTest::newRow("payload outside the alphabet")
            << JwtFixture::withPayloadPiece(u"eyJleHAiOjF9!"_s) << false;
        QTest::newRow("payload with non-ascii")
            << JwtFixture::withPayloadPiece(u"eyJleHAiOjF9\u00e9"_s) << false;
        // One character too many cannot be padded into Base64; the strict decode refuses it.
        QTest::newRow("payload of impossible length")
            << JwtFixture::withPayloadPiece(JwtFixture::piece(R"({"exp":1})") + u"A"_s) << false;
        QTest::newRow("payload already padded") << JwtFixture::withPayloadPiece(QString::fromLatin1(
                                                       QByteArray(R"({"exp":12})").toBase64()))
                                                << true;

        QTest::newRow("one segment") << u"opaque-session-token"_s << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("only dots") << u"..."_s << true;
        QTest::newRow("leading dot leaves one piece")
            << u"."_s + JwtFixture::piece(R"({"exp":1})") << true;
        QTest::newRow("no signature") << u"header."_s + JwtFixture::piece(R"({"exp":1})") << true;
        QTest::newRow("empty piece between dots is dropped")
            << u"header.."_s + JwtFixture::piece(R"({"exp":1})") << true;
        QTest::newRow("empty piece between dots, future exp")
            << u"header.."_s + JwtFixture::piece(R"({"exp":9999999999})") << false;
    }

    void isExpired() {
        QFETCH(QString, token);
        QFETCH(bool, expired);
        QCOMPARE(OrluneAuthStore::isExpired(token, fixedNow), expired);
    }

    // base64url's "-" and "_" stand for "+" and "/" of standard Base64.
    void isExpiredReadsBase64url() {
        // "??>" and "??~" encode to "Pz8-" and "Pz9-", so the payloads hold "-" or "_".
        for (const char* filler : {"?\?>", "?\?~", "\xff\xfe"}) {
            QJsonObject payload{{u"exp"_s, 1}, {u"x"_s, QString::fromLatin1(filler)}};
            const QString piece =
                JwtFixture::piece(QJsonDocument(payload).toJson(QJsonDocument::Compact));
            QVERIFY2(piece.contains(u'-') || piece.contains(u'_'), qPrintable(piece));
            QVERIFY(OrluneAuthStore::isExpired(JwtFixture::withPayloadPiece(piece), fixedNow));
        }
    }

    void gate_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<qsizetype>("itemsLeft");

        QTest::newRow("valid") << JwtFixture::expiringIn(3600) << true << qsizetype(3);
        QTest::newRow("expired 31 s ago") << JwtFixture::expiringIn(-31) << false << qsizetype(0);
        QTest::newRow("expired 10 s ago, within grace")
            << JwtFixture::expiringIn(-10) << true << qsizetype(3);
        QTest::newRow("one segment") << u"opaque"_s << false << qsizetype(0);
        QTest::newRow("undecodable payload") << u"a.b!c.d"_s << true << qsizetype(3);
        QTest::newRow("empty token stays") << QString() << false << qsizetype(3);
    }

    void gate() {
        QFETCH(QString, token);
        QFETCH(bool, authenticated);
        QFETCH(qsizetype, itemsLeft);

        seed(token);
        QCOMPARE(OrluneAuthStore::isAuthenticated(), authenticated);
        QCOMPARE(store_->itemCount(), itemsLeft);

        seed(token);
        QCOMPARE(OrluneAuthStore::loadToken(), authenticated ? std::optional(token) : std::nullopt);
        QCOMPARE(store_->itemCount(), itemsLeft);
    }

    void expiredSessionIsPurgedTokenFirst() {
        seed(JwtFixture::expiringIn(-3600));
        QVERIFY(!OrluneAuthStore::loadToken());
        QCOMPARE(store_->operations(),
                 (QStringList{u"remove orlune_token"_s, u"remove orlune_email"_s,
                              u"remove orlune_username"_s}));
        QVERIFY(!OrluneAuthStore::isAuthenticated());
    }

    void noTokenItemDeletesNothing() {
        store_->write(service, u"orlune_email"_s, u"juno@example.net"_s);
        store_->write(service, u"orlune_username"_s, u"juno"_s);
        store_->clearOperations();
        OrluneAuthStore::load();
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        QCOMPARE(store_->operations(), QStringList{u"read orlune_token"_s});
        QCOMPARE(store_->itemCount(), 2);
    }

    // The menu asks every 30 seconds and every request asks: after the one read at launch, no
    // question reaches the keyring, so none can raise a prompt.
    void questionsAfterLoadingNeverReachTheStore() {
        const QString token = JwtFixture::expiringIn(3600);
        seed(token);
        for (int tick = 0; tick < 3; ++tick) {
            QVERIFY(OrluneAuthStore::isAuthenticated());
            QCOMPARE(OrluneAuthStore::loadToken(), token);
        }
        QCOMPARE(store_->operations(), QStringList());
    }

    // One user action raises at most one prompt: the first refusal ends it, and a sign-in that
    // was not kept leaves nothing behind and no one signed in.
    void refusals_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<Status>("status");
        QTest::addColumn<int>("writesAllowed"); // -1: every call is refused
        QTest::addColumn<QStringList>("operations");

        const QStringList firstWrite{u"remove orlune_token"_s, u"write orlune_token"_s};
        QTest::newRow("read, keyring locked")
            << u"load"_s << Status::locked << -1 << QStringList{u"read orlune_token"_s};
        QTest::newRow("save, no keyring and its prompt dismissed")
            << u"save"_s << Status::declined << 0 << firstWrite;
        QTest::newRow("save, keyring locked") << u"save"_s << Status::locked << 0 << firstWrite;
        QTest::newRow("save, no keyring at all")
            << u"save"_s << Status::unavailable << -1 << QStringList{u"remove orlune_token"_s};
        QTest::newRow("save, refused after the token")
            << u"save"_s << Status::locked << 1
            << firstWrite + QStringList{u"remove orlune_email"_s, u"write orlune_email"_s,
                                        u"remove orlune_token"_s, u"remove orlune_email"_s,
                                        u"remove orlune_username"_s};
        QTest::newRow("sign-out, keyring locked")
            << u"clear"_s << Status::locked << -1 << QStringList{u"remove orlune_token"_s};
    }

    void refusals() {
        QFETCH(QString, action);
        QFETCH(Status, status);
        QFETCH(int, writesAllowed);
        QFETCH(QStringList, operations);

        if (action == u"load"_s) {
            store_->write(service, u"orlune_token"_s, JwtFixture::expiringIn(3600));
        }
        store_->clearOperations();
        if (writesAllowed < 0) {
            store_->refuseWith(status);
        } else {
            store_->refuseWritesWith(status, writesAllowed);
        }
        std::optional<Status> outcome;
        const auto done = [&outcome](Status result) { outcome = result; };
        if (action == u"load"_s) {
            OrluneAuthStore::load();
        } else {
            if (action == u"save"_s) {
                OrluneAuthStore::save(session(), done);
            } else {
                OrluneAuthStore::clear(done);
            }
            QCOMPARE(outcome, std::optional(status));
        }
        QCOMPARE(store_->operations(), operations);
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        if (action == u"save"_s) {
            QCOMPARE(store_->itemCount(), 0);
        }
    }

    // A keyring that blocks (a prompt is up) is called off the main thread, in the order of the
    // user's actions; a sign-out right after a sign-in wins, in memory and in the keyring.
    void blockingStoreRunsInOrderOffTheMainThread() {
        GatedSecretStore gated;
        OrluneAuthStore::setBackend(&gated);
        gated.hold();
        QStringList outcomes;
        OrluneAuthStore::save(session(), [&](Status status) {
            outcomes << u"save "_s + QString::number(int(status));
        });
        QVERIFY(outcomes.isEmpty());
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        OrluneAuthStore::clear(
            [&](Status status) { outcomes << u"clear "_s + QString::number(int(status)); });
        gated.release();
        QTRY_COMPARE(outcomes, (QStringList{u"save 0"_s, u"clear 0"_s}));
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        QCOMPARE(gated.inner().itemCount(), 0);
        QVERIFY(!gated.calledOnMainThread());

        // Signed in only once the keyring has taken the session.
        gated.hold();
        bool saved = false;
        OrluneAuthStore::save(session(), [&](Status) { saved = true; });
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        gated.release();
        QTRY_VERIFY(saved);
        QVERIFY(OrluneAuthStore::isAuthenticated());
        OrluneAuthStore::setBackend(nullptr);
    }

    // Whoever asks before the launch read has finished is answered after it.
    void whenLoadedWaitsForTheRead() {
        GatedSecretStore gated;
        OrluneAuthStore::setBackend(&gated);
        gated.inner().write(service, u"orlune_token"_s, JwtFixture::expiringIn(3600));
        gated.hold();
        OrluneAuthStore::load();
        QStringList answers;
        OrluneAuthStore::whenLoaded(
            [&] { answers << (OrluneAuthStore::isAuthenticated() ? u"in"_s : u"out"_s); });
        QTest::qWait(50);
        QVERIFY(answers.isEmpty());
        gated.release();
        QTRY_COMPARE(answers, QStringList{u"in"_s});
        OrluneAuthStore::whenLoaded([&] { answers << u"at once"_s; });
        QCOMPARE(answers, (QStringList{u"in"_s, u"at once"_s}));
        OrluneAuthStore::setBackend(nullptr);
    }

    void saveReplacesEachItem() {
        seed(u"old-token"_s);
        const QString token = JwtFixture::expiringIn(3600);
        OrluneAuthStore::save({.token = token,
                               .email = u"ada@example.org"_s,
                               .username = u"ada"_s,
                               .hasAppAccess = false});

        QCOMPARE(store_->operations(),
                 (QStringList{u"remove orlune_token"_s, u"write orlune_token"_s,
                              u"remove orlune_email"_s, u"write orlune_email"_s,
                              u"remove orlune_username"_s, u"write orlune_username"_s}));
        QCOMPARE(store_->read(service, u"orlune_token"_s).value, token);
        QCOMPARE(store_->read(service, u"orlune_email"_s).value, u"ada@example.org"_s);
        QCOMPARE(store_->read(service, u"orlune_username"_s).value, u"ada"_s);
        QCOMPARE(store_->itemCount(), 3);
        // Whether the account may use the app is not kept; a stored session is a session.
        QVERIFY(OrluneAuthStore::isAuthenticated());
    }

    void clearRemovesTheSession() {
        OrluneAuthStore::save({.token = JwtFixture::expiringIn(3600),
                               .email = u"ada@example.org"_s,
                               .username = u"ada"_s,
                               .hasAppAccess = true});
        store_->write(u"another.service"_s, u"orlune_token"_s, u"unrelated"_s);
        OrluneAuthStore::clear();
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        QCOMPARE(store_->itemCount(), 1);
    }

    void withoutBackendNothingIsKept() {
        OrluneAuthStore::setBackend(nullptr);
        OrluneAuthStore::save({.token = JwtFixture::expiringIn(3600),
                               .email = u"ada@example.org"_s,
                               .username = u"ada"_s,
                               .hasAppAccess = true});
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        QVERIFY(!OrluneAuthStore::loadToken());
        QCOMPARE(store_->itemCount(), 0);
    }
};

QTEST_GUILESS_MAIN(AuthStoreTest)
#include "tst_authstore.moc"
