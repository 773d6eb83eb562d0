/*
 * Drives the sign-in client over HTTP and checks what its completions deliver. One DevService runs
 * for all tests; a test either scripts an answer with fault() or lets the service answer by
 * itself, starts a call with an Await callback and runs the event loop until the result is in.
 * Before each test the global auth store and service origin are pointed at this fixture's objects,
 * and afterwards the store is detached, so no test may count on a session saved by another. Two
 * tests replace the origin with a server of their own.
 */
#include "Await.h"
#include "DevService.h"
#include "JwtFixture.h"
#include "MemorySecretStore.h"
#include "OrluneAuthClient.h"
#include "OrluneAuthStore.h"
#include "RawHttpServer.h"
#include "ServiceOrigin.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QTcpServer>
#include <QtTest>

using namespace Qt::StringLiterals;
using OrluneAuthClient::ClientError;
using ObjectResult = OrluneAuthClient::ObjectResult;
using SessionResult = OrluneAuthClient::SessionResult;
using CodeResult = std::optional<ClientError>;

namespace {

// The expected texts are compared character for character, so a change of wording in the client
// has to be made here too. This one goes with an answer that is not a JSON object labelled as
// JSON, whatever its status. A refused connection reads differently, see postToNobody().
const QString unreachable = u"could not reach orlune \u2014 check your connection and try again"_s;
const QString json = u"application/json"_s;
const QString typedEmail = u"juno@example.net"_s;
// Shared by the e-mail and Apple rows: both ways of signing in refuse a malformed token in the
// same words.
const QString badToken = u"sign-in failed: the service sent an invalid token"_s;

} // namespace

class AuthClientTest : public QObject {
    Q_OBJECT

private:
    // Lives for the whole run, while init() builds the two optionals below anew for each test.
    std::unique_ptr<DevService> service_;
    std::optional<TestHome> home_;
    std::optional<MemorySecretStore> store_;

    // The newest request the service lists, or an empty object when it lists none, as
    // QJsonArray::last() needs a non-empty array. With the empty object a check on a method or
    // path fails as a plain mismatch. Call it after the completion has arrived, when the request
    // is sure to have been received.
    QJsonObject lastRequest() {
        const QJsonArray requests = service_->requests();
        return requests.isEmpty() ? QJsonObject() : requests.last().toObject();
    }

private slots:
    void initTestCase() {
        service_ = std::make_unique<DevService>();
        QVERIFY(service_->isRunning());
        // The client puts this version in its User-Agent. postAsTheServiceSeesIt() expects
        // "Orlune/2.0.1 (Linux)", so the two must change together.
        QCoreApplication::setApplicationVersion(u"2.0.1"_s);
    }

    void init() {
        home_.emplace();
        store_.emplace();
        // The backend is a bare pointer into store_, so the store has to be built first.
        OrluneAuthStore::setBackend(&*store_);
        // Set again for each test because postToNobody() and oversizedAnswerRefused() leave the
        // origin pointing at servers that end with them.
        ServiceOrigin::set(service_->origin());
    }

    void cleanup() {
        // This is DevService's own reset(), called through the pointer, so the service object
        // stays. The calls with a dot below destroy the objects they hold.
        service_->reset();
        // Detached before store_ is destroyed; in the other order the global backend would point
        // at a dead object for a while.
        OrluneAuthStore::setBackend(nullptr);
        store_.reset();
        home_.reset();
    }

    // Only a JSON object labelled as JSON counts as the service's answer.
    void post_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message"); // empty: success

        QTest::newRow("200 object") << 200 << json << uR"({"ok":true})"_s << QString();
        QTest::newRow("200 object, charset")
            << 200 << u"application/json; charset=utf-8"_s << uR"({"ok":true})"_s << QString();
        // The media type is read, not searched for.
        QTest::newRow("200 object, capitals")
            << 200 << u"Application/JSON"_s << uR"({"ok":true})"_s << QString();
        QTest::newRow("200 object, charset without a space")
            << 200 << u"application/json;charset=UTF-8"_s << uR"({"ok":true})"_s << QString();
        // Looking for "application/json" anywhere in the header would accept this row and the next
        // one.
        QTest::newRow("200 object, type named in a parameter")
            << 200 << u"text/plain; x=application/json"_s << uR"({"ok":true})"_s << unreachable;
        QTest::newRow("200 object, longer type")
            << 200 << u"application/json-seq"_s << uR"({"ok":true})"_s << unreachable;
        QTest::newRow("200 object, suffixed type")
            << 200 << u"application/problem+json"_s << uR"({"ok":true})"_s << unreachable;
        QTest::newRow("200 array") << 200 << json << u"[1]"_s << unreachable;
        QTest::newRow("200 empty body") << 200 << json << QString() << unreachable;
        QTest::newRow("200 broken json") << 200 << json << uR"({"ok":)"_s << unreachable;
        QTest::newRow("200 object typed as html")
            << 200 << u"text/html"_s << uR"({"ok":true})"_s << unreachable;
        // A success status alone is no answer: there is neither a type nor an object here.
        QTest::newRow("204") << 204 << QString() << QString() << unreachable;
        // From here on the status is a failure. A string in "error" is passed on word for word,
        // and an object without one gives "request failed". The label still comes first: the same
        // error text sent as text/html is not read, and the row expects the unreachable message
        // instead.
        QTest::newRow("400 error")
            << 400 << json << uR"({"error":"too many codes"})"_s << u"too many codes"_s;
        QTest::newRow("400 no error") << 400 << json << u"{}"_s << u"request failed"_s;
        QTest::newRow("400 error not a string")
            << 400 << json << uR"({"error":3})"_s << u"request failed"_s;
        QTest::newRow("400 error typed as html")
            << 400 << u"text/html"_s << uR"({"error":"too many codes"})"_s << unreachable;
        QTest::newRow("502 gateway page")
            << 502 << u"text/html"_s << u"<h1>Bad Gateway</h1>"_s << unreachable;
        QTest::newRow("503 error")
            << 503 << json << uR"({"error":"maintenance"})"_s << u"maintenance"_s;
        // The service's own 407, not a proxy's.
        QTest::newRow("407 error")
            << 407 << json << uR"({"error":"sign in to the guest network"})"_s
            << u"sign in to the guest network"_s;
    }

    void post() {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, body);
        QFETCH(QString, message);

        service_->fault(u"POST"_s, u"/api/auth/request-code"_s, status, contentType, body);
        Await<ObjectResult> await;
        OrluneAuthClient::post(u"/api/auth/request-code"_s, {{u"email"_s, typedEmail}},
                               await.callback());
        // Has to follow the call directly, before the event loop runs again. A completion invoked
        // inside post() would find the flag still unset, and calledBeforeReturn() would report it
        // below. This holds the client to completing later, never from within the call.
        await.returned();
        QVERIFY(await.wait());
        QVERIFY(!await.calledBeforeReturn());
        if (message.isEmpty()) {
            QVERIFY(await.result().ok());
            QCOMPARE(await.result().value(), QJsonDocument::fromJson(body.toUtf8()).object());
        } else {
            QVERIFY(!await.result().ok());
            QCOMPARE(await.result().error().message, message);
        }
    }

    void postToNobody() {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        // The port is read while the server still listens, since serverPort() is 0 after close().
        // Listening without naming a port lets the system pick a free one; once it is closed
        // nobody accepts there, so the connection fails at once instead of running into a timeout.
        const QUrl closed(u"http://127.0.0.1:"_s + QString::number(server.serverPort()));
        server.close();
        ServiceOrigin::set(closed);

        Await<CodeResult> await;
        OrluneAuthClient::requestCode(typedEmail, await.callback());
        await.returned();
        QVERIFY(await.wait());
        QVERIFY(!await.calledBeforeReturn());
        QVERIFY(await.result());
        // A failed connection names its cause; it does not use the general unreachable text.
        QCOMPARE(await.result()->message, u"Connection refused"_s);
    }

    // A huge error text is refused before it reaches the sign-in window.
    void oversizedAnswerRefused() {
        RawHttpServer server;
        QVERIFY(server.listen());
        // 33 << 20 is 34,603,008 letters, or 33 MiB. The body is valid JSON, correctly labelled
        // and with its true length, so size is the only ground left for refusing it. A short text
        // sent this way would be shown as it is, like the "400 error" row of post_data().
        const QByteArray body = "{\"error\":\"" + QByteArray(33 << 20, 'x') + "\"}";
        server.answer(
            RawHttpServer::head("400 Bad Request", {"Content-Type: application/json",
                                                    RawHttpServer::contentLength(body.size())}) +
            body);
        ServiceOrigin::set(server.origin());

        Await<CodeResult> await;
        OrluneAuthClient::requestCode(typedEmail, await.callback());
        QVERIFY(await.wait());
        QVERIFY(await.result());
        QCOMPARE(await.result()->message, u"the service's answer is too large"_s);
    }

    // Sign-in requests carry no token, even while a session is stored.
    void postAsTheServiceSeesIt() {
        // Without a usable session in the store, the check for a missing authorization header
        // below would prove nothing.
        OrluneAuthStore::save({.token = JwtFixture::expiringIn(3600),
                               .email = typedEmail,
                               .username = u"juno"_s,
                               .hasAppAccess = true});
        Await<CodeResult> await;
        OrluneAuthClient::requestCode(u" Juno@Example.NET"_s, await.callback());
        await.returned();
        QVERIFY(await.wait());

        const QJsonObject request = lastRequest();
        QCOMPARE(request.value(u"method"_s).toString(), u"POST"_s);
        QCOMPARE(request.value(u"path"_s).toString(), u"/api/auth/request-code"_s);
        QCOMPARE(request.value(u"query"_s).toObject(), QJsonObject());
        // Sent exactly as given: normalising the address is the window's job.
        QCOMPARE(request.value(u"body"_s).toString(),
                 uR"({"email":" Juno@Example.NET","product":"orlune"})"_s);
        const QJsonObject headers = request.value(u"headers"_s).toObject();
        QCOMPARE(headers.value(u"content-type"_s).toString(), json);
        QCOMPARE(headers.value(u"user-agent"_s).toString(), u"Orlune/2.0.1 (Linux)"_s);
        QVERIFY(!headers.contains(u"authorization"_s));
        QVERIFY(!headers.contains(u"accept"_s));
    }

    // Each row scripts one answer and expects either a message or a session, whose values stand in
    // the order token, e-mail, username, app access. The whole table is built before the first row
    // runs, so tokens with an expiry grow older while earlier rows are tested.
    void answers_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message"); // empty: success
        QTest::addColumn<OrluneSession>("session");

        const OrluneSession none;
        QTest::newRow("code sent")
            << u"requestCode"_s << 200 << uR"({"ok":true})"_s << QString() << none;
        // Only the JSON value true counts as sent. False, the text "true", the number 1 and a
        // missing "ok" are all failures, reported with the answer's own "error" when it has one
        // and with a fixed text otherwise.
        QTest::newRow("code: ok false")
            << u"requestCode"_s << 200 << uR"({"ok":false})"_s << u"could not send code"_s << none;
        QTest::newRow("code: ok as a string")
            << u"requestCode"_s << 200 << uR"({"ok":"true"})"_s << u"could not send code"_s << none;
        QTest::newRow("code: ok as 1")
            << u"requestCode"_s << 200 << uR"({"ok":1})"_s << u"could not send code"_s << none;
        QTest::newRow("code: empty answer")
            << u"requestCode"_s << 200 << u"{}"_s << u"could not send code"_s << none;
        QTest::newRow("code: ok false with error")
            << u"requestCode"_s << 200 << uR"({"ok":false,"error":"try again in a minute"})"_s
            << u"try again in a minute"_s << none;
        QTest::newRow("code: 429 with error")
            << u"requestCode"_s << 429 << uR"({"error":"slow down"})"_s << u"slow down"_s << none;
        // The status is decisive: a 429 stays a failure although "ok" is true, and without an
        // "error" string it gets the same text as in post_data().
        QTest::newRow("code: 429 with ok true")
            << u"requestCode"_s << 429 << uR"({"ok":true})"_s << u"request failed"_s << none;

        const QString token = JwtFixture::expiringIn(3600);
        // Tokens the session reader takes: one that ends in an hour, one without an "exp".
        const QString t1 = JwtFixture::expiringIn(3600);
        const QString t2 = JwtFixture::withPayload({{u"sub"_s, u"ada"_s}});
        QTest::newRow("verify: full answer")
            << u"verifyCode"_s << 200
            << uR"({"token":"%1","username":"juno_w","has_app_access":true,"email":"x@y.z"})"_s.arg(
                   token)
            << QString() << OrluneSession{token, typedEmail, u"juno_w"_s, true};
        // Without a usable username the address takes its place, here and in the next row, where
        // the username is a number.
        QTest::newRow("verify: no username")
            << u"verifyCode"_s << 200 << uR"({"token":"%1","has_app_access":true})"_s.arg(t1)
            << QString() << OrluneSession{t1, typedEmail, typedEmail, true};
        QTest::newRow("verify: username not a string")
            << u"verifyCode"_s << 200 << uR"({"token":"%1","username":7})"_s.arg(t1) << QString()
            << OrluneSession{t1, typedEmail, typedEmail, false};
        // Access has to be granted by the JSON value true; a missing flag and the text "true" both
        // leave it off.
        QTest::newRow("verify: no app access flag")
            << u"verifyCode"_s << 200 << uR"({"token":"%1","username":"j"})"_s.arg(t1) << QString()
            << OrluneSession{t1, typedEmail, u"j"_s, false};
        QTest::newRow("verify: app access as a string")
            << u"verifyCode"_s << 200 << uR"({"token":"%1","has_app_access":"true"})"_s.arg(t1)
            << QString() << OrluneSession{t1, typedEmail, typedEmail, false};
        // An empty token is a failure even with status 200. The answer's "error" is preferred, and
        // "invalid code" fills in when there is none, as in the next two rows.
        QTest::newRow("verify: empty token with error")
            << u"verifyCode"_s << 200 << uR"({"token":"","error":"code expired"})"_s
            << u"code expired"_s << none;
        QTest::newRow("verify: empty token")
            << u"verifyCode"_s << 200 << uR"({"token":""})"_s << u"invalid code"_s << none;
        QTest::newRow("verify: token not a string")
            << u"verifyCode"_s << 200 << uR"({"token":5})"_s << u"invalid code"_s << none;
        // A failing status outweighs a token that would be accepted with 200.
        QTest::newRow("verify: 401 with token and error")
            << u"verifyCode"_s << 401 << uR"({"token":"%1","error":"wrong code"})"_s.arg(t1)
            << u"wrong code"_s << none;
        // A token goes into a header at every later request; one that could end that header
        // and start another is no session.
        QTest::newRow("verify: token with CR LF")
            << u"verifyCode"_s << 200
            << uR"({"token":"t1\r\nX-Injected: 1","has_app_access":true})"_s << badToken << none;
        QTest::newRow("verify: token with a space")
            << u"verifyCode"_s << 200 << uR"({"token":"t1 t2"})"_s << badToken << none;
        // In a raw literal the escape reaches the JSON parser as written and is decoded there, so
        // the token really holds an accented letter. In the same way the CR LF row above holds
        // real line breaks, not backslashes.
        QTest::newRow("verify: non-ascii token")
            << u"verifyCode"_s << 200 << uR"({"token":"t\u00e91"})"_s << badToken << none;
        QTest::newRow("verify: 401 with token only")
            << u"verifyCode"_s << 401 << uR"({"token":"%1"})"_s.arg(t1) << u"request failed"_s
            << none;

        // Only a session the app will then use is a sign-in: the session reader's rules decide.
        const auto verify = [](const QString& shape) {
            return uR"({"token":"%1","has_app_access":true})"_s.arg(shape);
        };
        const QString expiredNow =
            u"sign-in failed: the service sent a session that has already expired"_s;
        // Tokens that appear in both the scripted body and the expected session are made once and
        // kept. A second expiringIn() call could fall in another second and give a different
        // token.
        const QString hourAgo = JwtFixture::expiringIn(-3600);
        const QString justPast = JwtFixture::expiringIn(-10);
        // The asterisk is outside the base64url alphabet, so there is a payload, but it cannot be
        // decoded.
        const QString oddPayload = JwtFixture::withPayloadPiece(u"not*base64"_s);
        // Read as a number, 0 would be 1970 and long expired. The row that uses this token expects
        // a session, so text must not be converted.
        const QString expAsText = JwtFixture::withPayload({{u"exp"_s, u"0"_s}});
        QTest::newRow("verify: expired an hour ago")
            << u"verifyCode"_s << 200 << verify(hourAgo) << expiredNow << none;
        // Together with the next row this brackets the reader's leeway: 40 s past the expiry is
        // refused, 10 s past is still accepted. The leeway must also cover the time between
        // building the table and reaching that row.
        QTest::newRow("verify: expired 40 s ago")
            << u"verifyCode"_s << 200 << verify(JwtFixture::expiringIn(-40)) << expiredNow << none;
        QTest::newRow("verify: expired 10 s ago, within the reader's leeway")
            << u"verifyCode"_s << 200 << verify(justPast) << QString()
            << OrluneSession{justPast, typedEmail, typedEmail, true};
        QTest::newRow("verify: one piece, no payload")
            << u"verifyCode"_s << 200 << verify(u"abc"_s) << badToken << none;
        // Splitting at the dots gives three pieces with an empty one in the middle, so the right
        // number of pieces is not enough.
        QTest::newRow("verify: empty payload between dots")
            << u"verifyCode"_s << 200 << verify(u"abc.."_s) << badToken << none;
        QTest::newRow("verify: payload that does not decode is left to the service")
            << u"verifyCode"_s << 200 << verify(oddPayload) << QString()
            << OrluneSession{oddPayload, typedEmail, typedEmail, true};
        QTest::newRow("verify: exp as text is left to the service")
            << u"verifyCode"_s << 200 << verify(expAsText) << QString()
            << OrluneSession{expAsText, typedEmail, typedEmail, true};
        QTest::newRow("apple: expired")
            << u"signInWithApple"_s << 200 << uR"({"token":"%1"})"_s.arg(hourAgo) << expiredNow
            << none;
        QTest::newRow("apple: no payload")
            << u"signInWithApple"_s << 200 << uR"({"token":"abc"})"_s << badToken << none;

        // No address was typed here, so the answer's own is used. App access is expected to be
        // true although the answer says false: an Apple sign-in does not take it from the flag.
        QTest::newRow("apple: full answer")
            << u"signInWithApple"_s << 200
            << uR"({"token":"%1","email":"ada@example.org","username":"ada","has_app_access":false})"_s
                   .arg(t2)
            << QString() << OrluneSession{t2, u"ada@example.org"_s, u"ada"_s, true};
        // With no typed address to fall back on, a missing e-mail and username stay empty, and the
        // sign-in still succeeds.
        QTest::newRow("apple: token only")
            << u"signInWithApple"_s << 200 << uR"({"token":"%1"})"_s.arg(t2) << QString()
            << OrluneSession{t2, {}, {}, true};
        QTest::newRow("apple: empty token") << u"signInWithApple"_s << 200 << uR"({"token":""})"_s
                                            << u"apple sign-in failed"_s << none;
        QTest::newRow("apple: token with LF")
            << u"signInWithApple"_s << 200 << uR"({"token":"t2\nX-Injected: 1"})"_s << badToken
            << none;
        QTest::newRow("apple: error")
            << u"signInWithApple"_s << 403 << uR"({"error":"apple token rejected"})"_s
            << u"apple token rejected"_s << none;
    }

    void answers() {
        QFETCH(QString, operation);
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        QFETCH(OrluneSession, session);

        // The client chooses its path from the operation, so these must match its own paths, or
        // the scripted answer would wait at an address it does not call.
        const QHash<QString, QString> paths{{u"requestCode"_s, u"/api/auth/request-code"_s},
                                            {u"verifyCode"_s, u"/api/auth/verify-code"_s},
                                            {u"signInWithApple"_s, u"/api/auth/apple"_s}};
        service_->fault(u"POST"_s, paths.value(operation), status, json, body);

        // This operation completes with an optional error and has no session to compare, so it is
        // checked here and leaves early. No error is turned into an empty string to match the
        // table's mark for success.
        if (operation == u"requestCode") {
            Await<CodeResult> await;
            OrluneAuthClient::requestCode(typedEmail, await.callback());
            QVERIFY(await.wait());
            QCOMPARE(await.result() ? await.result()->message : QString(), message);
            return;
        }
        Await<SessionResult> await;
        if (operation == u"verifyCode") {
            OrluneAuthClient::verifyCode(typedEmail, u"123456"_s, await.callback());
        } else {
            OrluneAuthClient::signInWithApple(u"apple-identity"_s, await.callback());
        }
        QVERIFY(await.wait());
        if (message.isEmpty()) {
            QVERIFY(await.result().ok());
            // Compares whole sessions, so a wrong fallback for the username or the access flag
            // fails the row as surely as a wrong token.
            QCOMPARE(await.result().value(), session);
        } else {
            QVERIFY(!await.result().ok());
            QCOMPARE(await.result().error().message, message);
        }
        // The client never stores a session itself.
        QCOMPARE(store_->itemCount(), 0);
    }

    // The whole e-mail round trip against the stand-in service.
    void codeRoundTrip_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("hasAppAccess");
        QTest::newRow("invited") << u"ada@example.org"_s << true;
        QTest::newRow("waitlisted") << u"waitlist.sam@example.org"_s << false;
    }

    void codeRoundTrip() {
        QFETCH(QString, email);
        QFETCH(bool, hasAppAccess);

        Await<CodeResult> sent;
        OrluneAuthClient::requestCode(email, sent.callback());
        QVERIFY(sent.wait());
        // An empty optional means the code was sent. No fault is scripted in this test, so the
        // code below comes from the service itself.
        QVERIFY(!sent.result());
        const QString code = service_->codeFor(email);
        QVERIFY(!code.isEmpty());

        Await<SessionResult> wrong;
        // The wrong guess must never equal the real code: if that happens to be 000000, 111111 is
        // sent instead.
        OrluneAuthClient::verifyCode(email, code == u"000000" ? u"111111"_s : u"000000"_s,
                                     wrong.callback());
        QVERIFY(wrong.wait());
        QVERIFY(!wrong.result().ok());
        QVERIFY(!wrong.result().error().message.isEmpty());

        Await<SessionResult> verified;
        // The same code has to work after the failed attempt, so one wrong guess must not use it
        // up.
        OrluneAuthClient::verifyCode(email, code, verified.callback());
        QVERIFY(verified.wait());
        QVERIFY(verified.result().ok());
        const OrluneSession session = verified.result().value();
        QCOMPARE(session.email, email);
        QVERIFY(!session.username.isEmpty());
        QCOMPARE(session.hasAppAccess, hasAppAccess);
        QVERIFY(!OrluneAuthStore::isExpired(session.token, JwtFixture::now()));
        // The clock is an argument, so expiry is tested without waiting. 60 days are 5,184,000 s;
        // the token must be valid now and expired by then, which also shows that it carries an
        // expiry at all.
        QVERIFY(OrluneAuthStore::isExpired(session.token, JwtFixture::now() + 60.0 * 86400));
    }

    void appleRoundTrip() {
        Await<SessionResult> await;
        OrluneAuthClient::signInWithApple(u"eyJraWQiOiJhcHBsZSJ9.e30.c2ln"_s, await.callback());
        QVERIFY(await.wait());
        QVERIFY(await.result().ok());
        QVERIFY(!await.result().value().token.isEmpty());
        QVERIFY(!await.result().value().email.isEmpty());
        QVERIFY(await.result().value().hasAppAccess);
        // The identity token travels unchanged and alone: unlike requestCode(), this call adds no
        // "product" to the body.
        QCOMPARE(lastRequest().value(u"body"_s).toString(),
                 uR"({"identityToken":"eyJraWQiOiJhcHBsZSJ9.e30.c2ln"})"_s);
    }
};

// A QCoreApplication is enough: it provides the event loop that Await::wait() runs, and the tests
// need no display.
QTEST_GUILESS_MAIN(AuthClientTest)
#include "tst_authclient.moc"
