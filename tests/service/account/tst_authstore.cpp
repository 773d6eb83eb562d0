#include "JwtFixture.h"
#include "MemorySecretStore.h"
#include "OrluneAuthStore.h"
#include "TestHome.h"

#include <QtTest>

using namespace Qt::StringLiterals;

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

    void seed(const QString& token) {
        store_->write(service, u"orlune_token"_s, token);
        store_->write(service, u"orlune_email"_s, u"juno@example.net"_s);
        store_->write(service, u"orlune_username"_s, u"juno"_s);
        store_->clearOperations();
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
        seed(JwtFixture::expiringIn(3600));
        store_->remove(service, u"orlune_token"_s);
        store_->clearOperations();
        QVERIFY(!OrluneAuthStore::isAuthenticated());
        QVERIFY(store_->operations().isEmpty());
        QCOMPARE(store_->itemCount(), 2);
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
        QCOMPARE(store_->read(service, u"orlune_token"_s), token);
        QCOMPARE(store_->read(service, u"orlune_email"_s), u"ada@example.org"_s);
        QCOMPARE(store_->read(service, u"orlune_username"_s), u"ada"_s);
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
