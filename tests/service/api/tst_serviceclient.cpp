/*
 * Checks the service client against real local HTTP traffic: which URL it builds, what it puts on
 * the wire, and how each kind of answer or failure reaches the caller. Most tests talk to one
 * DevService that is shared by the whole run, can be told to fault or delay, and records the
 * requests it gets. Tests that need raw bytes, a closed port or a redirect point ServiceOrigin at
 * a server of their own. Requests go through send(), which notes whether the callback ran inside
 * the call. The origin, the auth store's backend and the application version are process-wide, so
 * init() sets them again before each test row.
 */
#include "Await.h"
#include "DevService.h"
#include "JwtFixture.h"
#include "MemorySecretStore.h"
#include "OrluneAPIClient.h"
#include "OrluneAuthStore.h"
#include "RawHttpServer.h"
#include "ServiceOrigin.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QTcpServer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using ObjectResult = OrluneAPIClient::ObjectResult;
using Pieces = QList<RawHttpServer::Piece>;
// Lets the data tables hold a whole scripted answer as one column. The macro has to stand at
// global scope, which is why the alias is declared outside the anonymous namespace.
Q_DECLARE_METATYPE(Pieces)

namespace {

using Query = QMap<QString, QString>;
// Faults and delays are planted for this same path that the requests then use. A different
// spelling on either side would leave the planted answer unused.
const QString todayPath = u"/api/me/today"_s;

const QByteArray jsonType = "Content-Type: application/json";
// Both texts are compared exactly, so rewording them in the client breaks the rows that expect
// them.
const QString tooLarge = u"the service's answer is too large"_s;
const QString timedOut = u"the request timed out"_s;

// The body in the "deflate" content coding (a zlib stream): qCompress's output without the
// four-byte length that it puts in front.
QByteArray deflated(const QByteArray& body) {
    return qCompress(body).mid(4);
}

// A complete answer whose body carries the given content coding.
QByteArray encodedAnswer(const QByteArray& statusLine, const QByteArray& coding,
                         const QByteArray& body) {
    // The body must already be encoded, or deliberately broken: it is sent as given, and
    // Content-Length counts those bytes rather than the decoded ones.
    return RawHttpServer::head(statusLine, {jsonType, "Content-Encoding: " + coding,
                                            RawHttpServer::contentLength(body.size())}) +
           body;
}

// An origin on which nothing listens.
QUrl closedOrigin() {
    // The system picks a free port, and the server's destructor closes it on return, so a later
    // connection is refused. If listening fails the result is an empty QUrl, which the caller has
    // to check with isValid().
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        return {};
    }
    return QUrl(u"http://127.0.0.1:"_s + QString::number(server.serverPort()));
}

} // namespace

// Qt Test runs the private slots: initTestCase() once, then init() and cleanup() around every row
// that a matching _data slot supplies. Each row therefore starts with a fresh home, a fresh store
// and a signed-in session.
class ServiceClientTest : public QObject {
    Q_OBJECT

private:
    // Started once and kept for the whole run; cleanup() resets it between rows instead of
    // restarting it.
    std::unique_ptr<DevService> service_;
    // Optional so that each row can build and destroy its own. The auth store keeps a pointer to
    // store_ while a row runs, so store_ must not be replaced before the backend is unset.
    std::optional<TestHome> home_;
    std::optional<MemorySecretStore> store_;
    // The running service's own token: init() signs in with it, and the Authorization header is
    // compared with it.
    QString token_;

    // Starts a request and hands back its Await without waiting. Network results arrive once the
    // caller runs the event loop through wait(); early failures are already there.
    Await<ObjectResult> send(const QString& path, OrluneAPIClient::Method method,
                             const std::optional<QJsonObject>& body = std::nullopt,
                             const QMap<QString, QString>& query = {},
                             std::chrono::milliseconds timeout = 15s) {
        Await<ObjectResult> await;
        OrluneAPIClient::request(path, query, method, body, timeout, await.callback());
        // Marks the moment request() came back. It has to follow the call directly, with no event
        // loop in between, or calledBeforeReturn() could no longer tell an early failure from a
        // network result.
        await.returned();
        return await;
    }

    // Stores a session in which only the token varies, so the token alone decides whether the
    // session counts as expired. The backend must be set first, because save() writes through it.
    void signIn(const QString& token) {
        OrluneAuthStore::save({.token = token,
                               .email = u"juno.whitlock@example.net"_s,
                               .username = u"juno"_s,
                               .hasAppAccess = true});
    }

private slots:
    // A failed check here makes Qt Test skip all the other tests, so none of them runs without a
    // service.
    void initTestCase() {
        service_ = std::make_unique<DevService>();
        QVERIFY(service_->isRunning());
        token_ = service_->token();
    }

    // The order matters: the backend must be in place before signIn() stores the session. Origin
    // and version are set again because some tests change them and do not restore them.
    void init() {
        home_.emplace();
        store_.emplace();
        OrluneAuthStore::setBackend(&*store_);
        ServiceOrigin::set(service_->origin());
        signIn(token_);
        QCoreApplication::setApplicationVersion(u"1.4.2"_s);
    }

    void cleanup() {
        // Clears what the row left in the service. Tests that expect exactly zero, one or two
        // recorded requests depend on it.
        service_->reset();
        // The backend is a raw pointer into store_, so it is withdrawn before the store is
        // destroyed.
        OrluneAuthStore::setBackend(nullptr);
        store_.reset();
        home_.reset();
    }

    void makeURL_data() {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("path");
        QTest::addColumn<Query>("query");
        QTest::addColumn<QString>("url"); // empty: none

        const QString origin = u"https://orlune.example"_s;
        QTest::newRow("leading slash")
            << origin << u"/api/me/today"_s << Query() << u"https://orlune.example/api/me/today"_s;
        QTest::newRow("slash added")
            << origin << u"api/me/today"_s << Query() << u"https://orlune.example/api/me/today"_s;
        QTest::newRow("port kept") << u"http://127.0.0.1:8787"_s << u"/api/capture"_s << Query()
                                   << u"http://127.0.0.1:8787/api/capture"_s;
        // Query is a QMap, so items come out in key order: max_depth precedes node_id although the
        // row lists them the other way round. In the value, the space, "&" and "=" become %20, %26
        // and %3D; left bare, "&" would start another item.
        QTest::newRow("query items encoded")
            << origin << u"/api/me/provenance/trace"_s
            << Query{{u"node_id"_s, u"a b&c=d"_s}, {u"max_depth"_s, u"5"_s}}
            << u"https://orlune.example/api/me/provenance/trace?max_depth=5&node_id=a%20b%26c%3Dd"_s;
        // Non-ASCII text is encoded as UTF-8, so the single character U+00E9 becomes the two bytes
        // C3 A9.
        QTest::newRow("non-ascii query") << origin << u"/x"_s << Query{{u"q"_s, u"caf\u00e9"_s}}
                                         << u"https://orlune.example/x?q=caf%C3%A9"_s;
        // A value is text, never something already encoded; "+" would read as a space to many
        // servers.
        QTest::newRow("percent and plus in a query value")
            << origin << u"/x"_s << Query{{u"q"_s, u"a%2Fb+100%"_s}}
            << u"https://orlune.example/x?q=a%252Fb%2B100%25"_s;
        // Such a path is refused, not resolved: resolving it would turn /api/me/moments/../read
        // into /api/me/read, a different endpoint.
        QTest::newRow("dot segment")
            << origin << u"/api/me/moments/../read"_s << Query() << QString();
        // %2e is an escaped dot, which URL handling may treat like a plain one, so the check has
        // to see through the escape.
        QTest::newRow("encoded dot segment")
            << origin << u"/api/me/moments/%2e/read"_s << Query() << QString();
        // This is the path an empty moment id would produce between the two slashes.
        QTest::newRow("empty segment")
            << origin << u"/api/me/moments//read"_s << Query() << QString();
        // Moment ids reach the path already percent-encoded; they must not be encoded twice.
        QTest::newRow("escapes in the path kept")
            << origin << u"/api/me/moments/m%2F1%20a/read"_s << Query()
            << u"https://orlune.example/api/me/moments/m%2F1%20a/read"_s;
        // Left bare, "?" would end the path and "#" would cut off the rest as a fragment, so
        // "/read" would never reach the service as part of the path.
        QTest::newRow("query characters in the path stay in the path")
            << origin << u"/api/me/moments/a?b#c/read"_s << Query()
            << u"https://orlune.example/api/me/moments/a%3Fb%23c/read"_s;
        // The IPv6 bracket is never closed, so QUrl is invalid and no request URL can be built
        // from it.
        QTest::newRow("malformed origin")
            << u"http://[::1"_s << u"/api/me/today"_s << Query() << QString();
    }

    void makeURL() {
        QFETCH(QString, origin);
        QFETCH(QString, path);
        QFETCH(Query, query);
        QFETCH(QString, url);
        ServiceOrigin::set(QUrl(origin));
        QCOMPARE(OrluneAPIClient::baseURL(), QUrl(origin));
        const std::optional<QUrl> made = OrluneAPIClient::makeURL(path, query);
        if (url.isEmpty()) {
            QVERIFY(!made);
        } else {
            QVERIFY(made);
            // Compares the encoded form, because the escapes are what is being tested and a
            // decoded form could hide a difference. toEncoded() yields ASCII, so fromLatin1()
            // loses nothing.
            QCOMPARE(QString::fromLatin1(made->toEncoded()), url);
        }
    }

    // Every answer of the service, as the screens will see it.
    void classification_data() {
        // The status alone decides "ok" in these rows. For a failure the message is the body's
        // "error" string if there is one, otherwise "request failed" with the status. The object
        // column is compared for successes only.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QJsonObject>("object");

        const QString json = u"application/json"_s;
        QTest::newRow("200 object")
            << 200 << json << uR"({"frog":{"id":"f1"},"n":2})"_s << true << QString()
            << QJsonObject{{u"frog"_s, QJsonObject{{u"id"_s, u"f1"_s}}}, {u"n"_s, 2}};
        QTest::newRow("200 empty body")
            << 200 << json << QString() << true << QString() << QJsonObject();
        QTest::newRow("204") << 204 << QString() << QString() << true << QString() << QJsonObject();
        QTest::newRow("201 object") << 201 << json << uR"({"reply":"ok"})"_s << true << QString()
                                    << QJsonObject{{u"reply"_s, u"ok"_s}};
        // The result type holds an object, so valid JSON of another kind gives an empty object and
        // not an error.
        QTest::newRow("200 array")
            << 200 << json << u"[1,2]"_s << true << QString() << QJsonObject();
        QTest::newRow("200 html") << 200 << u"text/html"_s << u"<html>hello</html>"_s << true
                                  << QString() << QJsonObject();
        // A body that arrives whole but does not parse is still a success with an empty object. A
        // broken content coding is treated differently; see hostileAnswers_data().
        QTest::newRow("200 truncated json")
            << 200 << json << uR"({"n":)"_s << true << QString() << QJsonObject();
        QTest::newRow("500 plain text") << 500 << u"text/plain"_s << u"Internal Server Error"_s
                                        << false << u"request failed (500)"_s << QJsonObject();
        QTest::newRow("400 with error") << 400 << json << uR"({"error":"intent too long"})"_s
                                        << false << u"intent too long"_s << QJsonObject();
        // An empty string still counts as an error text and is passed on as it is; the fallback
        // with the status is for a missing or non-string "error".
        QTest::newRow("400 empty error")
            << 400 << json << uR"({"error":""})"_s << false << QString() << QJsonObject();
        QTest::newRow("400 error not a string")
            << 400 << json << uR"({"error":{"code":7}})"_s << false << u"request failed (400)"_s
            << QJsonObject();
        // The content type is not consulted on this road.
        QTest::newRow("422 error with html type")
            << 422 << u"text/html"_s << uR"({"error":"bad verdict"})"_s << false << u"bad verdict"_s
            << QJsonObject();
        QTest::newRow("401 with error") << 401 << json << uR"({"error":"session expired"})"_s
                                        << false << u"session expired"_s << QJsonObject();
        QTest::newRow("404 no body")
            << 404 << QString() << QString() << false << u"request failed (404)"_s << QJsonObject();
        // With no Location there is nothing to follow, so the 302 is the final answer and, not
        // being 2xx, a failure.
        QTest::newRow("302 no location")
            << 302 << QString() << QString() << false << u"request failed (302)"_s << QJsonObject();
    }

    void classification() {
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, body);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        QFETCH(QJsonObject, object);

        // Must be planted before the request is sent, since it replaces the service's normal
        // answer for this method and path.
        service_->fault(u"GET"_s, todayPath, status, contentType, body);
        Await<ObjectResult> await = send(todayPath, OrluneAPIClient::Method::Get);
        // No event loop has run since the request started, so a network result cannot have been
        // delivered yet.
        QVERIFY(!await.done());
        QVERIFY(await.wait());
        QVERIFY(!await.calledBeforeReturn());
        QCOMPARE(await.result().ok(), ok);
        if (ok) {
            QCOMPARE(await.result().value(), object);
        } else {
            QCOMPARE(await.result().error().message, message);
            QCOMPARE(await.result().error().errorDescription(), message);
        }
        // No status signs the user out; only the local expiry test does.
        QVERIFY(OrluneAuthStore::isAuthenticated());
    }

    void transportFailures_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("connection refused") << u"Connection refused"_s;
        QTest::newRow("timeout") << timedOut;
    }

    void transportFailures() {
        QFETCH(QString, message);
        std::chrono::milliseconds timeout = 15s;
        // The row's tag selects the setup, so renaming the "timeout" row would send it down the
        // refused-connection branch. The service holds its answer for 3000 ms while the client
        // allows 300 ms, so the client gives up first.
        if (QByteArray(QTest::currentDataTag()) == "timeout") {
            service_->delay(u"GET"_s, todayPath, 3000);
            timeout = 300ms;
        } else {
            const QUrl closed = closedOrigin();
            QVERIFY(closed.isValid());
            ServiceOrigin::set(closed);
        }
        Await<ObjectResult> await =
            send(todayPath, OrluneAPIClient::Method::Get, std::nullopt, {}, timeout);
        QVERIFY(await.wait());
        QVERIFY(!await.calledBeforeReturn());
        QVERIFY(!await.result().ok());
        QCOMPARE(await.result().error().message, message);
    }

    // Found before anything is sent, and reported before request() returns.
    void earlyFailures_data() {
        QTest::addColumn<QString>("token"); // empty: no session stored
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("signedInAfter");

        // A session good for an hour, so the malformed-origin row gets past the session check and
        // fails on the URL.
        const QString valid = JwtFixture::expiringIn(3600);
        QTest::newRow("no session") << QString() << QString() << u"not signed in"_s << false;
        QTest::newRow("expired session")
            << JwtFixture::expiringIn(-120) << QString() << u"not signed in"_s << false;
        QTest::newRow("malformed origin") << valid << u"http://[::1"_s << u"invalid url"_s << true;
        // With both faults present the session is reported, which fixes the order of the two
        // checks.
        QTest::newRow("no session and malformed origin")
            << QString() << u"http://[::1"_s << u"not signed in"_s << false;
    }

    void earlyFailures() {
        QFETCH(QString, token);
        QFETCH(QString, origin);
        QFETCH(QString, message);
        QFETCH(bool, signedInAfter);

        // Removes the session that init() stored, so a row with an empty token really has none. An
        // empty origin leaves the one from init() in place.
        OrluneAuthStore::clear();
        if (!token.isEmpty()) {
            signIn(token);
        }
        if (!origin.isEmpty()) {
            ServiceOrigin::set(QUrl(origin));
        }
        Await<ObjectResult> await =
            send(todayPath, OrluneAPIClient::Method::Post, QJsonObject{{u"a"_s, 1}});
        QVERIFY(await.done());
        QVERIFY(await.calledBeforeReturn());
        QCOMPARE(await.result().error().message, message);
        QCOMPARE(OrluneAuthStore::isAuthenticated(), signedInAfter);
        // Only the expired row gets here: its session must be gone from the store, not merely
        // ignored.
        if (!token.isEmpty() && !signedInAfter) {
            QCOMPARE(store_->itemCount(), 0);
        }
        // Runs the event loop for a moment so that a second callback or a stray request would show
        // up before the counts are checked.
        QTest::qWait(100);
        QCOMPARE(await.calls(), 1);
        QCOMPARE(service_->requests().size(), 0);
    }

    // An empty application version must give "latest" in the user agent rather than a gap after
    // the slash.
    void requestAsTheServiceSeesIt_data() {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("userAgent");
        QTest::newRow("with version") << u"1.4.2"_s << u"Orlune/1.4.2 (Linux)"_s;
        QTest::newRow("without version") << QString() << u"Orlune/latest (Linux)"_s;
    }

    void requestAsTheServiceSeesIt() {
        QFETCH(QString, version);
        QFETCH(QString, userAgent);
        // Replaces the version from init(); it must be set before the first request, as both
        // requests are checked for it.
        QCoreApplication::setApplicationVersion(version);

        // The path has no leading slash on purpose; the service must still record it with one.
        // Waiting for this request before sending the POST fixes the order of the two records.
        Await<ObjectResult> get =
            send(u"api/me/provenance/trace"_s, OrluneAPIClient::Method::Get, std::nullopt,
                 {{u"node_id"_s, u"n 1&2"_s}, {u"max_depth"_s, u"5"_s}});
        QVERIFY(get.wait());
        const QJsonObject body{{u"content"_s, u"caf\u00e9 note"_s},
                               {u"source"_s, u"mac"_s},
                               {u"nested"_s, QJsonObject{{u"x"_s, QJsonArray{1, 2}}}}};
        Await<ObjectResult> post = send(u"/api/capture"_s, OrluneAPIClient::Method::Post, body);
        QVERIFY(post.wait());
        QVERIFY(get.result().ok());
        QVERIFY(post.result().ok());

        const QJsonArray requests = service_->requests();
        QCOMPARE(requests.size(), 2);
        const QJsonObject first = requests.at(0).toObject();
        QCOMPARE(first.value(u"method"_s).toString(), u"GET"_s);
        QCOMPARE(first.value(u"path"_s).toString(), u"/api/me/provenance/trace"_s);
        // The outer parentheses keep the commas in the braces from being read as further macro
        // arguments.
        QCOMPARE(first.value(u"query"_s).toObject(),
                 (QJsonObject{{u"node_id"_s, u"n 1&2"_s}, {u"max_depth"_s, u"5"_s}}));
        QCOMPARE(first.value(u"body"_s).toString(), QString());
        const QJsonObject second = requests.at(1).toObject();
        QCOMPARE(second.value(u"method"_s).toString(), u"POST"_s);
        QCOMPARE(second.value(u"path"_s).toString(), u"/api/capture"_s);
        // QJsonObject keeps its keys sorted, so the same object always serializes to the same
        // bytes, and the body can be compared as text: content, nested, source, with no white
        // space.
        QCOMPARE(second.value(u"body"_s).toString().toUtf8(),
                 QJsonDocument(body).toJson(QJsonDocument::Compact));

        // Both requests must carry the same headers, so the GET is expected to state a content
        // type although it has no body. The record holds header names in lower case.
        for (const QJsonValue& request : requests) {
            const QJsonObject headers = request.toObject().value(u"headers"_s).toObject();
            QCOMPARE(headers.value(u"authorization"_s).toString(), u"Bearer "_s + token_);
            QCOMPARE(headers.value(u"content-type"_s).toString(), u"application/json"_s);
            QCOMPARE(headers.value(u"user-agent"_s).toString(), userAgent);
            QVERIFY(!headers.contains(u"accept"_s));
            QVERIFY(!headers.contains(u"cookie"_s));
        }
    }

    // Answers no well-behaved server gives, and what the screens see of them.
    void hostileAnswers_data() {
        QTest::addColumn<Pieces>("answer");
        // Handed to request() as its timeout. Rows with 15000 are meant to end for another reason
        // long before that.
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("message"); // empty: success with {"n":1}

        const QByteArray object = R"({"n":1})";
        const QByteArray ok = "200 OK";
        // The counterpart to the corrupt rows: it shows that an encoded body is really decoded, so
        // their failures come from the damage and not from the coding itself.
        QTest::newRow("200, intact deflate body")
            << Pieces{{encodedAnswer(ok, "deflate", deflated(object))}} << 15000 << QString();
        // A body that cannot be decoded is no answer at all, never an empty success.
        QTest::newRow("200, corrupt gzip body")
            << Pieces{{encodedAnswer(ok, "gzip", "not gzip at all, just text")}} << 15000
            << u"the service's answer could not be read"_s;
        // 24 << 20 is 24 MiB of spaces, which deflate shrinks to a tiny fraction. The expected
        // text is the one for an unreadable body, not the one for the size cap, so the decoding
        // step has to stop it.
        QTest::newRow("200, deflate bomb")
            << Pieces{{encodedAnswer(ok, "deflate", deflated(QByteArray(24 << 20, ' ')))}} << 15000
            << u"the service's answer could not be read"_s;
        // For a failed status the unreadable body changes nothing: the status is reported, as if
        // there were no error text.
        QTest::newRow("500, corrupt gzip body")
            << Pieces{{encodedAnswer("500 Internal Server Error", "gzip", "not gzip either")}}
            << 15000 << u"request failed (500)"_s;
        // The service itself answers 407; Qt would otherwise describe a proxy that is not there.
        const QByteArray proxyText = R"({"error":"sign in to the guest network"})";
        QTest::newRow("407 with error")
            << Pieces{{RawHttpServer::head(
                           "407 Proxy Authentication Required",
                           {jsonType, RawHttpServer::contentLength(proxyText.size())}) +
                       proxyText}}
            << 15000 << u"sign in to the guest network"_s;
        QTest::newRow("407 without body")
            << Pieces{{RawHttpServer::head("407 Proxy Authentication Required",
                                           {RawHttpServer::contentLength(0)})}}
            << 15000 << u"request failed (407)"_s;
        // The header announces 33 MiB but only the seven bytes of {"n":1} follow, so the refusal
        // has to come from the announced length and not from counting what arrives.
        QTest::newRow("announced length past the cap")
            << Pieces{{RawHttpServer::head(ok, {jsonType, RawHttpServer::contentLength(33 << 20)}) +
                       object}}
            << 15000 << tooLarge;
        // No length announced: the body itself grows past the cap.
        QTest::newRow("body past the cap")
            << Pieces{{RawHttpServer::head(ok, {jsonType}) + QByteArray(33 << 20, ' ')}} << 15000
            << tooLarge;
        // A byte every 100 ms never lets the 300 ms idle timeout fire; the overall deadline does.
        Pieces drip{{RawHttpServer::head(ok, {jsonType, RawHttpServer::contentLength(200)})}};
        // 200 pieces at 100 ms each would take about 20 seconds to complete the announced 200
        // bytes, well beyond the time limit checked in hostileAnswers().
        for (int i = 0; i < 200; ++i) {
            drip.append({" ", 100});
        }
        QTest::newRow("slow drip") << drip << 300 << timedOut;
    }

    void hostileAnswers() {
        QFETCH(Pieces, answer);
        QFETCH(int, timeoutMs);
        QFETCH(QString, message);

        // A raw server sends the scripted bytes exactly as written, including lengths and codings
        // that contradict the body.
        RawHttpServer server;
        QVERIFY(server.listen());
        server.answer(answer);
        ServiceOrigin::set(server.origin());
        QElapsedTimer clock;
        clock.start();
        Await<ObjectResult> await = send(todayPath, OrluneAPIClient::Method::Get, std::nullopt, {},
                                         std::chrono::milliseconds(timeoutMs));
        QVERIFY(await.wait(15000));
        // A request that is cut off can meet several ends, such as the abort and the closed
        // connection, but must report just one.
        QCOMPARE(await.calls(), 1);
        if (message.isEmpty()) {
            QVERIFY(await.result().ok());
            QCOMPARE(await.result().value(), (QJsonObject{{u"n"_s, 1}}));
        } else {
            QVERIFY(!await.result().ok());
            QCOMPARE(await.result().error().message, message);
        }
        // Tighter than the 15 seconds that wait() allows. It shows that the drip row, which would
        // need 20 seconds to finish, was cut short, and that the 15000 ms rows did not simply run
        // into their timeout.
        QVERIFY(clock.elapsed() < 10000);
    }

    // Values are sent as text: "%XX" in a value is not taken for an escape.
    void queryValuesArriveIntact_data() {
        // makeURL() checks the encoded text; this checks the round trip. a%2Fb travels as a%252Fb
        // and is decoded once to a%2Fb, whereas sent unchanged it would arrive as a/b.
        QTest::addColumn<QString>("nodeId");
        QTest::newRow("escaped slash") << u"a%2Fb"_s;
        QTest::newRow("escaped space") << u"a%20b"_s;
        QTest::newRow("lone percent") << u"100%"_s;
        QTest::newRow("plus") << u"a+b"_s;
    }

    void queryValuesArriveIntact() {
        QFETCH(QString, nodeId);
        Await<ObjectResult> await =
            send(u"/api/me/provenance/trace"_s, OrluneAPIClient::Method::Get, std::nullopt,
                 {{u"node_id"_s, nodeId}, {u"max_depth"_s, u"5"_s}});
        QVERIFY(await.wait());
        const QJsonArray requests = service_->requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).toObject().value(u"query"_s).toObject(),
                 (QJsonObject{{u"node_id"_s, nodeId}, {u"max_depth"_s, u"5"_s}}));
    }

    // A stored token that cannot be a header value is never sent: it could add headers of its
    // own to the request.
    void unusableTokenIsNotSent_data() {
        // Appended to an otherwise valid token. A line break would end the Authorization header
        // and let the rest be read as a header of its own.
        QTest::addColumn<QString>("suffix");
        QTest::newRow("CR LF and a header") << u"\r\nX-Injected: 1"_s;
        QTest::newRow("LF") << u"\nabc"_s;
        // The literal's length includes the embedded NUL, so the suffix has three characters and
        // does not end after "a".
        QTest::newRow("NUL") << QStringLiteral("a\0b");
        QTest::newRow("space") << u" abc"_s;
        QTest::newRow("non-ascii") << u"\u00e9"_s;
    }

    void unusableTokenIsNotSent() {
        QFETCH(QString, suffix);
        // Still a token whose expiry reads as valid, so only its characters stop it.
        signIn(JwtFixture::expiringIn(3600) + suffix);
        QVERIFY(OrluneAuthStore::isAuthenticated());

        Await<ObjectResult> await = send(todayPath, OrluneAPIClient::Method::Get);
        // Refused like the cases in earlyFailures(): the callback runs inside request(), before
        // any connection is made.
        QVERIFY(await.calledBeforeReturn());
        QVERIFY(!await.result().ok());
        QCOMPARE(await.result().error().message,
                 u"the saved session is not valid \u2014 sign out and sign in again"_s);
        QTest::qWait(100);
        QCOMPARE(await.calls(), 1);
        QCOMPARE(service_->requests().size(), 0);
    }

    // The token goes to the service's origin only, never along a redirect to another one.
    void redirectToAnotherOriginIsNotFollowed() {
        // Same host but another port, which is enough to make it a different origin.
        QTcpServer elsewhere;
        QVERIFY(elsewhere.listen(QHostAddress::LocalHost));
        int connections = 0;
        // Counts bare connections, so even one that sends no request would fail the test.
        connect(&elsewhere, &QTcpServer::newConnection, this, [&] { ++connections; });

        // The service's origin, answering every request with a redirect.
        QTcpServer origin;
        QVERIFY(origin.listen(QHostAddress::LocalHost));
        const QByteArray redirect = "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:" +
                                    QByteArray::number(elsewhere.serverPort()) +
                                    "/steal\r\nContent-Length: 0\r\n\r\n";
        connect(&origin, &QTcpServer::newConnection, this, [&] {
            QTcpSocket* socket = origin.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, redirect] {
                if (socket->readAll().contains("\r\n\r\n")) {
                    socket->write(redirect);
                    // Closes only after the pending bytes are written, so the redirect reaches the
                    // client whole.
                    socket->disconnectFromHost();
                }
            });
        });
        ServiceOrigin::set(QUrl(u"http://127.0.0.1:"_s + QString::number(origin.serverPort())));

        Await<ObjectResult> await = send(todayPath, OrluneAPIClient::Method::Get);
        QVERIFY(await.wait());
        QVERIFY(!await.result().ok());
        // The wording is left open; the test requires only that the caller gets some text to show.
        QVERIFY(!await.result().error().message.isEmpty());
        // New connections are counted from the event loop, so it has to keep running a little
        // after the result for a late one to be noticed.
        QTest::qWait(200);
        QCOMPARE(connections, 0);
    }
};

QTEST_GUILESS_MAIN(ServiceClientTest)
#include "tst_serviceclient.moc"
