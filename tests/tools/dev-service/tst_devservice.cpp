/*
 * Drives the development service over HTTP and checks its answers, its console output and the
 * state that later requests see. A case creates a TestHome first and a DevService second, so the
 * service starts inside the temporary home and is destroyed before that home is removed. Requests
 * to the data endpoints carry a token from service.token() or from a sign-in, while scripted
 * faults and switches change how the service answers until they are used up, changed or reset.
 * Checks often read the same data twice, once from the answer to a POST and once from a later GET,
 * to show that a change was kept.
 */
#include "DevService.h"
#include "TestHome.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Builds request bodies, and also the altered payload of the tampered token in
// dataEndpointsNeedAServiceToken.
QByteArray json(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Decodes the middle one of the three dot-separated parts and does not look at the signature. Text
// with another number of parts, or a middle part that is not JSON, gives an empty object, so a bad
// token shows up as missing members in the caller's checks.
QJsonObject tokenPayload(const QString& token) {
    const QStringList parts = token.split(u'.');
    if (parts.size() != 3) {
        return {};
    }
    return QJsonDocument::fromJson(
               QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding))
        .object();
}

// Gives an empty object when no moment has the id. A check that a member is absent would pass on
// that empty object, so the callers pair such a check with one for a member that must be there.
QJsonObject momentWithId(const QJsonArray& moments, const QString& id) {
    for (const QJsonValue& moment : moments) {
        if (moment[u"id"_s].toString() == id) {
            return moment.toObject();
        }
    }
    return {};
}

// Goes through QVariant so that an id stored as a number and one stored as a digit string come out
// alike: 101 and "101" both become "101", where toString() on the JSON number would give an empty
// string. An item without the member adds an empty string, so the list stays as long as the array.
QStringList idsOf(const QJsonArray& items, const QString& member = u"id"_s) {
    QStringList ids;
    for (const QJsonValue& item : items) {
        ids.append(item[member].toVariant().toString());
    }
    return ids;
}

} // namespace

// A case with a _data partner runs once per row, with a new home and a new service for each row.
// signIn stays out of the private slots because Qt Test would otherwise run it as a case of its
// own.
class DevServiceTest : public QObject {
    Q_OBJECT

private:
    // Signs in through the real endpoints and returns the verify-code answer.
    QJsonObject signIn(DevService& service, const QString& email) {
        const auto requested =
            service.send("POST", u"/api/auth/request-code"_s,
                         json({{u"email"_s, email}, {u"product"_s, u"orlune"_s}}));
        // Without an issued code there is nothing to verify. The empty object makes the caller's
        // check for a token fail.
        if (requested.status != 200) {
            return {};
        }
        return service
            .send("POST", u"/api/auth/verify-code"_s,
                  json({{u"email"_s, email}, {u"code"_s, service.codeFor(email)}}))
            .object();
    }

private slots:
    void listensOnLoopbackAndSaysSo() {
        TestHome home;
        DevService service;
        QVERIFY(service.isRunning());
        QCOMPARE(service.origin().scheme(), u"http"_s);
        QCOMPARE(service.origin().host(), u"127.0.0.1"_s);
        // QUrl::port() gives -1 when the URL names no port, so this asks for an explicit one.
        QVERIFY(service.origin().port() > 0);
        // A trailing slash would count as the path "/", and the exact comparison of the console
        // line below would then include it.
        QVERIFY(service.origin().path().isEmpty());
        // Compares the entire output rather than searching it, so an extra line at startup would
        // fail here.
        QCOMPARE(service.console(),
                 u"orlune-dev-service listening on "_s + service.origin().toString() + u"\n"_s);
    }

    void codeSignIn() {
        TestHome home;
        DevService service;
        // The capitals are deliberate input: the code must be found without regard to case, while
        // the console line, the username and the token payload must keep the address as it was
        // typed.
        const QString email = u"Ana.Reyes@example.com"_s;

        const auto requested =
            service.send("POST", u"/api/auth/request-code"_s,
                         json({{u"email"_s, email}, {u"product"_s, u"orlune"_s}}));
        QCOMPARE(requested.status, 200);
        QCOMPARE(requested.contentType, "application/json");
        QCOMPARE(requested.object(), QJsonObject({{u"ok"_s, true}}));
        const QString code = service.codeFor(email);
        QVERIFY2(QRegularExpression(u"^\\d{6}$"_s).match(code).hasMatch(), qPrintable(code));
        // The line breaks on both sides make this match a full console line. The leading one is
        // there even for the first code, because the startup line ends with a line break.
        QVERIFY(service.console().contains(u"\ncode for "_s + email + u": "_s + code + u"\n"_s));
        // The lower-case spelling must lead to the same code as the mixed-case one.
        QCOMPARE(service.codeFor(email.toLower()), code);

        // The wrong code must never equal the issued one, which could be any six digits: 000000 is
        // sent unless that is the real code, and then 000001. The right code is accepted
        // afterwards, so one failed try must not use it up.
        const auto wrong =
            service.send("POST", u"/api/auth/verify-code"_s,
                         json({{u"email"_s, email},
                               {u"code"_s, code == u"000000"_s ? u"000001"_s : u"000000"_s}}));
        QCOMPARE(wrong.status, 400);
        QCOMPARE(wrong.object(), QJsonObject({{u"error"_s, u"invalid code"_s}}));

        const auto verified = service.send("POST", u"/api/auth/verify-code"_s,
                                           json({{u"email"_s, email}, {u"code"_s, code}}));
        QCOMPARE(verified.status, 200);
        const QJsonObject session = verified.object();
        // The username is the part of the address before the at sign, capitals included.
        QCOMPARE(session[u"username"_s].toString(), u"Ana.Reyes"_s);
        QCOMPARE(session[u"has_app_access"_s], QJsonValue(true));

        const QString token = session[u"token"_s].toString();
        const QStringList parts = token.split(u'.');
        QCOMPARE(parts.size(), 3);
        // The first part is decoded here because tokenPayload handles the payload part alone.
        const QJsonObject header =
            QJsonDocument::fromJson(
                QByteArray::fromBase64(parts[0].toLatin1(), QByteArray::Base64UrlEncoding))
                .object();
        QCOMPARE(header[u"alg"_s].toString(), u"HS256"_s);
        const QJsonObject payload = tokenPayload(token);
        QCOMPARE(payload[u"email"_s].toString(), email);
        QVERIFY(!payload[u"sub"_s].toString().isEmpty());
        // The token must expire 30 days ahead, which is 30 * 24 * 3600 = 2,592,000 seconds. The
        // margin of 120 seconds covers the time between issuing the token and reading the clock
        // here.
        const qint64 monthAhead = QDateTime::currentSecsSinceEpoch() + 30 * 24 * 3600;
        QVERIFY(qAbs(payload[u"exp"_s].toInteger() - monthAhead) < 120);

        // The token opens the data endpoints; the code does not work twice.
        QCOMPARE(service.send("GET", u"/api/me/today"_s, {}, token.toLatin1()).status, 200);
        const auto again = service.send("POST", u"/api/auth/verify-code"_s,
                                        json({{u"email"_s, email}, {u"code"_s, code}}));
        QCOMPARE(again.status, 400);
    }

    void malformedAddressesGetNoCode_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("no address") << json({{u"product"_s, u"orlune"_s}});
        QTest::newRow("empty") << json({{u"email"_s, u""_s}});
        // A JSON number, to show that the address must be a string and is not converted to one.
        QTest::newRow("not a string") << json({{u"email"_s, 42}});
        QTest::newRow("no at sign") << json({{u"email"_s, u"ana.example.com"_s}});
        QTest::newRow("two at signs") << json({{u"email"_s, u"ana@@example.com"_s}});
        QTest::newRow("no dot in domain") << json({{u"email"_s, u"ana@localhost"_s}});
        QTest::newRow("space") << json({{u"email"_s, u"ana reyes@example.com"_s}});
        // Would forge a second console line.
        QTest::newRow("line break")
            << json({{u"email"_s, u"x@y.zz\ncode for ana@example.com: 123456"_s}});
        // Form encoding holds a well-formed address, but the endpoint reads JSON, so it must still
        // be refused.
        QTest::newRow("not JSON") << QByteArray("email=ana@example.com");
    }
    // Each body must be refused with an error text and must leave no code on the console. The
    // search is not tied to the start of a line, so it would also find the text that the line
    // break row tries to smuggle in.
    void malformedAddressesGetNoCode() {
        QFETCH(QByteArray, body);
        TestHome home;
        DevService service;
        const auto answer = service.send("POST", u"/api/auth/request-code"_s, body);
        QCOMPARE(answer.status, 400);
        QVERIFY(!answer.object()[u"error"_s].toString().isEmpty());
        QVERIFY(!service.console().contains(u"code for"_s));
    }

    void waitlistAddresses_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("access");
        // The rows pin down how access is decided: the word "waitlist" anywhere in the address, in
        // any mix of capitals, before or after the at sign, turns it off.
        QTest::newRow("plain") << u"ana@example.com"_s << true;
        QTest::newRow("tagged") << u"ana+waitlist@example.com"_s << false;
        QTest::newRow("capitals") << u"WaitList.Ana@example.com"_s << false;
        QTest::newRow("in the domain") << u"ana@waitlist.example"_s << false;
    }
    // An address on the waitlist still signs in and gets a token; what changes is has_app_access.
    // The token is checked first so that a failed sign-in is not mistaken for a missing access
    // flag.
    void waitlistAddresses() {
        QFETCH(QString, email);
        QFETCH(bool, access);
        TestHome home;
        DevService service;
        const QJsonObject session = signIn(service, email);
        QVERIFY(!session[u"token"_s].toString().isEmpty());
        QCOMPARE(session[u"has_app_access"_s], QJsonValue(access));
    }

    void appleSignIn_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // The text has three parts like a real identity token but is not one, and the service
        // accepts it, so the case needs no Apple account.
        QTest::newRow("token") << json({{u"identityToken"_s, u"eyJ.apple.identity"_s}}) << 200;
        QTest::newRow("empty token") << json({{u"identityToken"_s, u""_s}}) << 400;
        QTest::newRow("no token") << json({}) << 400;
    }
    // One function covers both outcomes. A success must give a session whose token opens a data
    // endpoint, and a refusal must carry an error text and no token.
    void appleSignIn() {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        TestHome home;
        DevService service;
        const auto answer = service.send("POST", u"/api/auth/apple"_s, body);
        QCOMPARE(answer.status, status);
        const QJsonObject session = answer.object();
        if (status == 200) {
            QCOMPARE(session[u"email"_s].toString(), u"juno.whitlock@example.net"_s);
            // The account is the same fixed one whatever token is sent. Its username is not the
            // full part before the at sign, unlike a username from a code sign-in.
            QCOMPARE(session[u"username"_s].toString(), u"juno"_s);
            QCOMPARE(session[u"has_app_access"_s], QJsonValue(true));
            const QString token = session[u"token"_s].toString();
            QCOMPARE(service.send("GET", u"/api/me/knows"_s, {}, token.toLatin1()).status, 200);
        } else {
            QVERIFY(!session.contains(u"token"_s));
            QVERIFY(session[u"error"_s].isString());
        }
    }

    void dataEndpointsNeedAServiceToken_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("authorization"); // "GOOD" and "EXPIRED" stand for real tokens
        QTest::addColumn<int>("status");
        QTest::newRow("good") << u"/api/me/today"_s << u"Bearer GOOD"_s << 200;
        // The 400 shows that the token was accepted: the request got past the token check, and
        // then its empty JSON object was refused for lack of content.
        QTest::newRow("capture, good") << u"/api/capture"_s << u"Bearer GOOD"_s << 400;
        QTest::newRow("none") << u"/api/me/today"_s << QString() << 401;
        QTest::newRow("capture, none") << u"/api/capture"_s << QString() << 401;
        // Together with the next row this fixes the order of the checks. The token is looked at
        // before the path, so a caller without one gets 401 even where a caller with one would get
        // 404.
        QTest::newRow("unknown path, none") << u"/api/me/nothing-here"_s << QString() << 401;
        QTest::newRow("unknown path, good") << u"/api/me/nothing-here"_s << u"Bearer GOOD"_s << 404;
        QTest::newRow("garbage") << u"/api/me/moments"_s << u"Bearer abc.def.ghi"_s << 401;
        // A valid token is not enough; the scheme in front of it must be Bearer. The next row
        // drops the scheme altogether.
        QTest::newRow("other scheme") << u"/api/me/moments"_s << u"Basic GOOD"_s << 401;
        QTest::newRow("no scheme") << u"/api/me/moments"_s << u"GOOD"_s << 401;
        QTest::newRow("expired") << u"/api/me/knows"_s << u"Bearer EXPIRED"_s << 401;
        QTest::newRow("tampered") << u"/api/me/knows"_s << u"Bearer TAMPERED"_s << 401;
        QTest::newRow("foreign") << u"/api/me/knows"_s << u"Bearer FOREIGN"_s << 401;
    }
    // Swaps the placeholder words of the row for real tokens and sends the header exactly as the
    // row spells it. Refusals must have the same JSON body whatever was wrong with the token, so
    // the answer does not tell the caller which check failed.
    void dataEndpointsNeedAServiceToken() {
        QFETCH(QString, path);
        QFETCH(QString, authorization);
        QFETCH(int, status);
        TestHome home;
        DevService service;
        const QString good = service.token();
        // Same payload shape, other claims: the signature no longer matches.
        QStringList parts = good.split(u'.');
        QJsonObject payload = tokenPayload(good);
        payload[u"email"_s] = u"mallory@example.com"_s;
        // Tokens use the URL form of Base64 without trailing equals signs. Keeping that form means
        // the part is well formed and the refusal comes from the signature; the header and the
        // signature are left as they were.
        parts[1] = QString::fromLatin1(
            json(payload).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        QString foreign;
        {
            // This token is correctly signed, but by another service. If both services used the
            // same signing secret, the row would get 200 instead of 401. The other service is gone
            // again before the request is made.
            DevService other;
            foreign = other.token();
        }
        // A value without any of the placeholder words, such as "Bearer abc.def.ghi" or the empty
        // one, passes through unchanged.
        authorization.replace(u"GOOD"_s, good)
            .replace(u"EXPIRED"_s, service.token(u"ana@example.com"_s, -60))
            .replace(u"TAMPERED"_s, parts.join(u'.'))
            .replace(u"FOREIGN"_s, foreign);

        // Uses its own network manager because DevService::send takes a bare token, while these
        // rows need control over the whole header, including a wrong scheme or none.
        QNetworkAccessManager network;
        QNetworkRequest request(service.url(path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        // An empty row value sends no Authorization header at all, which is a different request
        // from one with an empty header.
        if (!authorization.isEmpty()) {
            request.setRawHeader("Authorization", authorization.toLatin1());
        }
        // The capture endpoint is the one in the table that takes a POST; the other rows read with
        // a GET.
        QNetworkReply* reply = path == u"/api/capture"_s ? network.post(request, QByteArray("{}"))
                                                         : network.get(request);
        // Attached before the event loop runs again, so the signal cannot be missed. wait() gives
        // false after 15 seconds without an answer.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(15000));
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
        QCOMPARE(reply->rawHeader("Content-Type"), "application/json");
        if (status == 401) {
            QCOMPARE(QJsonDocument::fromJson(reply->readAll()).object(),
                     QJsonObject({{u"error"_s, u"unauthorized"_s}}));
        }
        delete reply;
    }

    // The first service is destroyed at the end of the inner scope, before the second opens the
    // same folder. The old token is accepted by the second one, so the signing secret must come
    // from the folder and not be made anew at each start.
    void tokensSurviveARestartOnTheSameData() {
        TestHome home;
        QTemporaryDir data;
        QString token;
        {
            DevService first(data.path());
            token = first.token();
        }
        DevService second(data.path());
        QCOMPARE(second.send("GET", u"/api/me/today"_s, {}, token.toLatin1()).status, 200);
        // The mask leaves just the group and other read bits, and the expected value is the empty
        // set. The owner's bits are masked out and do not influence the result.
        QCOMPARE(QFile(data.filePath(u"signing-secret"_s)).permissions() &
                     (QFileDevice::ReadGroup | QFileDevice::ReadOther),
                 QFileDevice::Permissions());
    }

    void scriptedFaults_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("contentType");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QByteArray>("expectedType");
        // The rows differ in whether a content type is given. Where it is empty the service must
        // fall back to application/json, even for an empty 204 or for a body that is not JSON;
        // where it is given it must be sent as it is, even if it does not fit the body.
        QTest::newRow("plain text 500") << u"POST"_s << u"/api/auth/request-code"_s << 500
                                        << u"text/plain"_s << u"oops"_s << QByteArray("text/plain");
        QTest::newRow("JSON error by default")
            << u"POST"_s << u"/api/auth/verify-code"_s << 400 << QString()
            << u"{\"error\":\"too many tries\"}"_s << QByteArray("application/json");
        QTest::newRow("HTML with a JSON body")
            << u"POST"_s << u"/api/auth/request-code"_s << 400 << u"text/html"_s
            << u"{\"error\":\"x\"}"_s << QByteArray("text/html");
        QTest::newRow("empty 204") << u"GET"_s << u"/api/me/today"_s << 204 << QString()
                                   << QString() << QByteArray("application/json");
        QTest::newRow("array 200") << u"GET"_s << u"/api/me/moments"_s << 200 << QString()
                                   << u"[1,2]"_s << QByteArray("application/json");
        QTest::newRow("not JSON 200") << u"POST"_s << u"/api/capture"_s << 200 << QString()
                                      << u"<<not json>>"_s << QByteArray("application/json");
    }
    void scriptedFaults() {
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QString, contentType);
        QFETCH(QString, body);
        QFETCH(QByteArray, expectedType);
        TestHome home;
        DevService service;
        // The last two arguments are a delay of 0 and a count of 2, so the fault answers two
        // requests and then expires.
        service.fault(method, path, status, contentType, body, 0, 2);

        // Scripted answers come before the token check, twice, then the real answers return.
        for (int i = 0; i < 2; ++i) {
            // No token is sent, so on the data endpoints a real answer would be 401. Getting the
            // scripted status shows that the fault is applied first.
            const auto answer = service.send(method.toLatin1(), path, "{}");
            QCOMPARE(answer.status, status);
            QCOMPARE(answer.contentType, expectedType);
            QCOMPARE(answer.body, body.toUtf8());
        }
        // Sent with a token so that the data endpoints can reach their real answer.
        const auto real = service.send(method.toLatin1(), path, "{}", service.token().toLatin1());
        // Either difference is enough, because the real answer can share the status. The moments
        // row scripts a 200 and really answers 200 too, so there the body tells them apart; the
        // plain text row scripts a 500, which the status already tells from the real answer.
        QVERIFY(real.status != status || real.body != body.toUtf8());
        // Two scripted answers and one real one: a request answered by a fault is recorded as
        // well, and asking for the list adds nothing to it.
        QCOMPARE(service.requests().size(), 3);
    }

    void faultsQueueInOrderAndMatchTheMethod() {
        TestHome home;
        DevService service;
        service.fault(u"POST"_s, u"/api/me/today"_s, 500, {}, u"{\"error\":\"first\"}"_s);
        service.fault(u"POST"_s, u"/api/me/today"_s, 503, {}, u"{\"error\":\"second\"}"_s);
        const QByteArray token = service.token().toLatin1();
        // A GET on the same path must neither match the two POST faults nor use one of them up.
        QCOMPARE(service.send("GET", u"/api/me/today"_s, {}, token).status, 200);
        // The faults are served in the order they were added, one request each when no count is
        // given. The third POST finds the queue empty and gets the real answer, a 400 because its
        // body names no action.
        QCOMPARE(service.send("POST", u"/api/me/today"_s, "{}", token).status, 500);
        QCOMPARE(service.send("POST", u"/api/me/today"_s, "{}", token).status, 503);
        QCOMPARE(service.send("POST", u"/api/me/today"_s, "{}", token).status, 400);
    }

    void badFaultDescriptionsAreRefused_data() {
        QTest::addColumn<QJsonObject>("description");
        // A description that would be accepted. The rows change one member of it at a time, so a
        // refusal can be put down to that member.
        const QJsonObject good{
            {u"method"_s, u"GET"_s}, {u"path"_s, u"/api/me/today"_s}, {u"status"_s, 500}};
        // Works on a copy, so one row does not affect the next. An undefined value stands for
        // leaving the member out, since a stored null would be a different mistake.
        const auto with = [&](const QString& key, const QJsonValue& value) {
            QJsonObject changed = good;
            if (value.isUndefined()) {
                changed.remove(key);
            } else {
                changed[key] = value;
            }
            return changed;
        };
        QTest::newRow("no method") << with(u"method"_s, QJsonValue::Undefined);
        QTest::newRow("relative path") << with(u"path"_s, u"api/me/today"_s);
        // The control endpoints cannot be given a fault of their own; the path is well formed, so
        // it is refused for where it points.
        QTest::newRow("control path") << with(u"path"_s, u"/__dev/requests"_s);
        QTest::newRow("status too big") << with(u"status"_s, 600);
        QTest::newRow("status text") << with(u"status"_s, u"500"_s);
        // A description without a status is valid if it has a delay, as
        // delayedAnswersOutlastTheClient shows. This one has neither, so it would have no effect.
        QTest::newRow("nothing to do") << with(u"status"_s, QJsonValue::Undefined);
        // The count says how often a fault is served, so zero would be a fault that never happens.
        QTest::newRow("times zero") << with(u"times"_s, 0);
        QTest::newRow("negative delay") << with(u"delay_ms"_s, -1);
        QTest::newRow("body not text") << with(u"body"_s, QJsonObject{{u"a"_s, 1}});
        // The line break inside the value would end the Content-Type header and begin a second one
        // in the scripted answer.
        QTest::newRow("header injection")
            << with(u"content_type"_s, u"text/plain\r\nSet-Cookie: a=b"_s);
    }
    // Posts the raw description to the control endpoint, since the answer to a refused one is what
    // is being checked here.
    void badFaultDescriptionsAreRefused() {
        QFETCH(QJsonObject, description);
        TestHome home;
        DevService service;
        const auto answer = service.send("POST", u"/__dev/fault"_s, json(description));
        QCOMPARE(answer.status, 400);
        QVERIFY(answer.object()[u"error"_s].isString());
        // Most rows still name this method and path, so a description that was refused but stored
        // anyway would show up here as a faulty answer.
        QCOMPARE(service.send("GET", u"/api/me/today"_s, {}, service.token().toLatin1()).status,
                 200);
    }

    void delayedAnswersOutlastTheClient() {
        TestHome home;
        DevService service;
        // The answer is held back for 3000 ms, six times as long as the client below is willing to
        // wait.
        service.fault(u"POST"_s, u"/api/auth/request-code"_s, 200, {}, u"{\"ok\":true}"_s, 3000);
        QElapsedTimer timer;
        timer.start();
        const auto gaveUp = service.send("POST", u"/api/auth/request-code"_s, "{}", {}, 500);
        // Status 0 means that the client got no answer within its 500 ms. Below, the limit of 2500
        // ms shows that it really gave up before the answer was due at 3000 ms, with room for a
        // slow machine.
        QCOMPARE(gaveUp.status, 0);
        QVERIFY(timer.elapsed() < 2500);

        // The service stays responsive meanwhile, and after the late answer finds no client.
        QCOMPARE(service.requests().size(), 1);
        // About 500 ms have passed by now, so this wait ends near 3500 ms, after the late answer
        // was due at 3000 ms. The fault has been used up by then, and the next request gets the
        // real 200.
        QTest::qWait(3000);
        QVERIFY(service.isRunning());
        QCOMPARE(
            service.send("POST", u"/api/auth/request-code"_s, json({{u"email"_s, u"a@b.cd"_s}}))
                .status,
            200);

        // A delay without a status slows the real answer down.
        service.delay(u"GET"_s, u"/api/me/knows"_s, 700);
        // Started after the delay is set up, so that the measured time starts just before the
        // slowed request.
        timer.restart();
        const auto slow = service.send("GET", u"/api/me/knows"_s, {}, service.token().toLatin1());
        QCOMPARE(slow.status, 200);
        QVERIFY(slow.object().contains(u"beliefs"_s));
        // The limit is 50 ms below the scripted 700 ms, to allow for timers that fire slightly
        // early.
        QVERIFY(timer.elapsed() >= 650);
    }

    // Sends four requests of different kinds and checks that the list holds three of them, with
    // the details a test of the app would want to look at. The one that must be absent is the call
    // to a control endpoint.
    void recordsRequestsAsReceived() {
        TestHome home;
        DevService service;
        QNetworkAccessManager network;
        QNetworkRequest request(
            service.url(u"/api/me/moments?refresh=1&t=1700000000123&note=a%20b%26c"_s));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        request.setRawHeader("User-Agent", "Orlune/1.2.3 (Macintosh; macOS)");
        // The value is no valid token. The request must be recorded all the same, with the header
        // as it was sent.
        request.setRawHeader("Authorization", "Bearer not-a-token");
        QNetworkReply* reply = network.get(request);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QVERIFY(finished.wait(15000));
        delete reply;
        // The accented letter takes two bytes in UTF-8, so the body must be decoded as UTF-8 to
        // compare equal below.
        service.send("POST", u"/api/auth/request-code"_s, "{\"email\": \"é@example.com\"}");
        // A control call, sent between two ordinary ones. If it were recorded, the size and the
        // positions checked below would both be off.
        service.send("GET", u"/__dev/code?email=x"_s);
        service.send("POST", u"/api/me/moments/a%2Fb%20c/read"_s, "{}");

        const QJsonArray requests = service.requests();
        QCOMPARE(requests.size(), 3);
        const QJsonObject get = requests[0].toObject();
        QCOMPARE(get[u"method"_s].toString(), u"GET"_s);
        QCOMPARE(get[u"path"_s].toString(), u"/api/me/moments"_s);
        // Values are decoded after the query has been split: "a%20b%26c" must come out as "a b&c".
        // Decoding first would turn %26 into a separator and cut the note short.
        QCOMPARE(get[u"query"_s].toObject(), QJsonObject({{u"refresh"_s, u"1"_s},
                                                          {u"t"_s, u"1700000000123"_s},
                                                          {u"note"_s, u"a b&c"_s}}));
        const QJsonObject headers = get[u"headers"_s].toObject();
        // Header names are looked up in lower case, whatever case the client used; the values keep
        // theirs.
        QCOMPARE(headers[u"user-agent"_s].toString(), u"Orlune/1.2.3 (Macintosh; macOS)"_s);
        QCOMPARE(headers[u"authorization"_s].toString(), u"Bearer not-a-token"_s);
        QCOMPARE(headers[u"content-type"_s].toString(), u"application/json"_s);
        QCOMPARE(get[u"body"_s].toString(), QString());

        const QJsonObject post = requests[1].toObject();
        QCOMPARE(post[u"method"_s].toString(), u"POST"_s);
        QCOMPARE(post[u"body"_s].toString(), u"{\"email\": \"é@example.com\"}"_s);
        // A request without a query has an empty object here.
        QCOMPARE(post[u"query"_s].toObject(), QJsonObject());

        const QJsonObject encoded = requests[2].toObject();
        // In the decoded path the %2F has become a slash and looks like any other separator.
        // raw_path keeps the difference, so a test can still see that "a/b c" was sent as a single
        // encoded segment.
        QCOMPARE(encoded[u"path"_s].toString(), u"/api/me/moments/a/b c/read"_s);
        QCOMPARE(encoded[u"raw_path"_s].toString(), u"/api/me/moments/a%2Fb%20c/read"_s);

        service.reset();
        QCOMPARE(service.requests(), QJsonArray());
    }

    // --- the sample account ---

    void deckAndRecompile() {
        TestHome home;
        DevService service;
        // Sets how many answers report compiling after a refresh.
        service.setSwitches({{u"compile_polls"_s, 2}});
        const QByteArray token = service.token().toLatin1();
        const auto first = service.send("GET", u"/api/me/moments"_s, {}, token).object();
        QCOMPARE(first[u"schema_ready"_s], QJsonValue(true));
        QCOMPARE(first[u"compiling"_s], QJsonValue(false));
        // Plain reads do not start a compile: this first answer is neither compiling nor
        // recompiled.
        QCOMPARE(first[u"recompiled"_s], QJsonValue(false));
        const QJsonArray moments = first[u"moments"_s].toArray();
        // The anchor must be the first moment of the deck.
        QCOMPARE(moments[0][u"kind"_s].toString(), u"anchor"_s);
        QVERIFY(idsOf(moments).contains(u"weave-studio-evenings"_s));

        // A refresh reports compiling for two answers, then recompiled once.
        QStringList states;
        // The first path asks for the refresh and is itself the first of the two compiling
        // answers. The second is a plain read, the third reports recompiled, and the fourth shows
        // that this flag is not repeated.
        for (const QString& path : {u"/api/me/moments?refresh=1&t=1"_s, u"/api/me/moments"_s,
                                    u"/api/me/moments"_s, u"/api/me/moments"_s}) {
            const auto answer = service.send("GET", path, {}, token).object();
            // During a recompile the old deck is still served in full, unlike during the first
            // compile in readScreenSwitches.
            QCOMPARE(answer[u"moments"_s].toArray().size(), moments.size());
            // Tests compiling before recompiled, so an answer that carried both flags would be
            // listed as compiling and the comparison below would fail.
            states.append(answer[u"compiling"_s].toBool()    ? u"compiling"_s
                          : answer[u"recompiled"_s].toBool() ? u"recompiled"_s
                                                             : u"settled"_s);
        }
        QCOMPARE(states,
                 QStringList({u"compiling"_s, u"compiling"_s, u"recompiled"_s, u"settled"_s}));
    }

    void readScreenSwitches() {
        TestHome home;
        DevService service;
        const QByteArray token = service.token().toLatin1();
        // Fetches the deck anew on each call. The number of calls matters while a compile is
        // running, because each read moves it one step on.
        const auto deckAnswer = [&] {
            return service.send("GET", u"/api/me/moments"_s, {}, token).object();
        };

        // A new account's first compile: two empty compiling answers, then the whole deck once.
        service.setSwitches({{u"first_compile"_s, 2}});
        QStringList states;
        for (int i = 0; i < 4; ++i) {
            const QJsonObject answer = deckAnswer();
            // Joins the state with the number of moments, so that one comparison of the list
            // covers both. An empty deck while compiling reads "compiling 0", the full one
            // "settled 6".
            states << u"%1 %2"_s
                          .arg(answer[u"compiling"_s].toBool()    ? u"compiling"_s
                               : answer[u"recompiled"_s].toBool() ? u"recompiled"_s
                                                                  : u"settled"_s)
                          .arg(answer[u"moments"_s].toArray().size());
        }
        QCOMPARE(states, (QStringList{u"compiling 0"_s, u"compiling 0"_s, u"recompiled 6"_s,
                                      u"settled 6"_s}));

        // Takes effect on the next read of the same running service, without a reset in between.
        service.setSwitches({{u"anchor_facets"_s, false}, {u"compass_proposal"_s, false}});
        const QJsonObject anchor =
            momentWithId(deckAnswer()[u"moments"_s].toArray(), u"anchor-compass"_s);
        // The switch removes the detailed facets but must leave the plain convergence in place.
        QVERIFY(!anchor.contains(u"facet_convergence"_s));
        QVERIFY(anchor.contains(u"convergence"_s));
        // With the switch off the request still yields an answer, but without a proposal text in
        // it.
        QCOMPARE(service.send("POST", u"/api/me/anchor/propose"_s, "{}", token)
                     .object()[u"proposal"_s]
                     .toString(),
                 QString());

        // Two kinds of mistake: a count beyond what the service accepts, where 2 was fine above,
        // and a number where a boolean is required. 0 is not taken for false.
        for (const QJsonObject& bad :
             {QJsonObject{{u"first_compile"_s, 14}}, QJsonObject{{u"anchor_facets"_s, 0}}}) {
            QCOMPARE(service.send("POST", u"/__dev/switch"_s, json(bad)).status, 400);
        }
    }

    void readCheckAndCommitment() {
        TestHome home;
        DevService service;
        const QByteArray token = service.token().toLatin1();
        const QString read = u"/api/me/moments/weave-studio-evenings/read"_s;

        // "correct" is not one of the accepted verdicts, although it reads like "confirm", which
        // works below.
        QCOMPARE(service.send("POST", read, json({{u"verdict"_s, u"correct"_s}}), token).status,
                 400);
        // The verdict is valid this time, so the refusal is about the moment: the anchor does not
        // take a read check.
        QCOMPARE(service
                     .send("POST", u"/api/me/moments/anchor-compass/read"_s,
                           json({{u"verdict"_s, u"confirm"_s}}), token)
                     .status,
                 400);
        // Compares the body, so that an unknown id can be told from the other refusals by its
        // error text.
        QCOMPARE(service
                     .send("POST", u"/api/me/moments/nope/read"_s,
                           json({{u"verdict"_s, u"confirm"_s}}), token)
                     .object(),
                 QJsonObject({{u"error"_s, u"moment not found"_s}}));

        // The answer holds the deck after the change, so the new state can be checked without
        // another read.
        const auto checked =
            service.send("POST", read, json({{u"verdict"_s, u"confirm"_s}}), token).object();
        QJsonObject studio =
            momentWithId(checked[u"moments"_s].toArray(), u"weave-studio-evenings"_s);
        QCOMPARE(studio[u"read_checked"_s], QJsonValue(true));
        QCOMPARE(studio[u"read_check"_s][u"verdict"_s].toString(), u"confirm"_s);
        QVERIFY(!studio[u"read_feedback"_s].toString().isEmpty());
        // The prompt for a commitment appears with the check and must be gone again once a
        // commitment is made, as tested below.
        QVERIFY(!studio[u"commit_prompt"_s].toString().isEmpty());

        // The spaces around the text are there to show that it is stored trimmed.
        const auto committed =
            service
                .send("POST", u"/api/me/moments/weave-studio-evenings/commit"_s,
                      json({{u"text"_s, u"  book the wheel for thursday  "_s}}), token)
                .object();
        studio = momentWithId(committed[u"moments"_s].toArray(), u"weave-studio-evenings"_s);
        QCOMPARE(studio[u"commitment"_s][u"text"_s].toString(), u"book the wheel for thursday"_s);
        QVERIFY(!studio.contains(u"commit_prompt"_s));
        // One moment's commitment also changes another: the anchor must quote it in its recall
        // text.
        const QJsonObject anchor =
            momentWithId(committed[u"moments"_s].toArray(), u"anchor-compass"_s);
        QVERIFY(
            anchor[u"commitment_recall"_s].toString().contains(u"book the wheel for thursday"_s));

        // The deck remembers, until a reset.
        const auto later = service.send("GET", u"/api/me/moments"_s, {}, token).object();
        // Compares the entire moment with the one from the commit answer, so a member that was
        // merely in that answer and not kept would be noticed.
        QCOMPARE(momentWithId(later[u"moments"_s].toArray(), u"weave-studio-evenings"_s), studio);
        service.reset();
        const auto fresh = service.send("GET", u"/api/me/moments"_s, {}, token).object();
        QCOMPARE(momentWithId(fresh[u"moments"_s].toArray(),
                              u"weave-studio-evenings"_s)[u"read_checked"_s],
                 QJsonValue(false));
    }

    void replySetsTheCompassAndProposalsDependOnTheDeck() {
        TestHome home;
        DevService service;
        const QByteArray token = service.token().toLatin1();
        const auto proposal = service.send("POST", u"/api/me/anchor/propose"_s, "{}", token);
        // Establishes that the sample deck yields a proposal, so that the empty one at the end can
        // be put down to the empty deck.
        QVERIFY(!proposal.object()[u"proposal"_s].toString().isEmpty());

        // A body of spaces counts as empty and is refused. The compass is set by the next request.
        QCOMPARE(service
                     .send("POST", u"/api/me/moments/anchor-compass/reply"_s,
                           json({{u"body"_s, u"   "_s}}), token)
                     .status,
                 400);
        const auto replied = service.send("POST", u"/api/me/moments/anchor-compass/reply"_s,
                                          json({{u"body"_s, u"family, clay, sleep"_s}}), token);
        QCOMPARE(replied.status, 200);
        const auto deck = service.send("GET", u"/api/me/moments"_s, {}, token).object();
        const QJsonObject anchor = momentWithId(deck[u"moments"_s].toArray(), u"anchor-compass"_s);
        // The reply becomes the body of the anchor, and the hint that belongs to an unset compass
        // goes away.
        QCOMPARE(anchor[u"body"_s].toString(), u"family, clay, sleep"_s);
        QVERIFY(!anchor.contains(u"compass_hint"_s));

        service.setSwitches({{u"empty_deck"_s, true}});
        // Compared as a JSON value, so the member must be present and be an empty array; a missing
        // one would not be equal.
        QCOMPARE(service.send("GET", u"/api/me/moments"_s, {}, token).object()[u"moments"_s],
                 QJsonValue(QJsonArray()));
        QCOMPARE(service.send("POST", u"/api/me/anchor/propose"_s, "{}", token)
                     .object()[u"proposal"_s]
                     .toString(),
                 QString());
    }

    // Walks through the questions by the total that the service reports, so the sample may gain or
    // lose questions without a change here. After the last one it also checks that a further step
    // is refused.
    void onboardingRunsToCompletion() {
        TestHome home;
        DevService service;
        const QByteArray token = service.token().toLatin1();
        const QString path = u"/api/me/thread/onboarding"_s;
        QJsonObject status = service.send("GET", path, {}, token).object();
        QCOMPARE(status[u"complete"_s], QJsonValue(false));
        QCOMPARE(status[u"progress"_s].toInt(), 0);
        const int total = status[u"total"_s].toInt();
        // The loop skips the first question and answers the others, so it takes at least two to
        // cover both ways.
        QVERIFY(total >= 2);
        QVERIFY(!status[u"question"_s].toString().isEmpty());

        // A body with neither an answer nor a skip is refused and must not count as a step: the
        // first pass of the loop still expects progress 1.
        QCOMPARE(service.send("POST", path, json({}), token).status, 400);
        QStringList questions{status[u"question"_s].toString()};
        // With a total of 3, for example, progress reads 1, 2 and 3, and complete stays false
        // until the third answer.
        for (int step = 1; step <= total; ++step) {
            const QJsonObject body = step == 1 ? QJsonObject{{u"skip"_s, true}}
                                               : QJsonObject{{u"answer"_s, u"my brother"_s}};
            status = service.send("POST", path, json(body), token).object();
            QCOMPARE(status[u"ok"_s], QJsonValue(true));
            QCOMPARE(status[u"progress"_s].toInt(), step);
            QCOMPARE(status[u"complete"_s], QJsonValue(step == total));
            if (step < total) {
                // A question that came up before would mean that the step was counted without
                // moving on.
                QVERIFY(!questions.contains(status[u"question"_s].toString()));
                questions.append(status[u"question"_s].toString());
            }
        }
        // Once complete, a further step does not raise progress; it is answered with ok false and
        // an error text.
        const QJsonObject over =
            service.send("POST", path, json({{u"skip"_s, true}}), token).object();
        QCOMPARE(over[u"ok"_s], QJsonValue(false));
        QVERIFY(over[u"error"_s].isString());

        // The reset takes the progress back first, so the completion seen below comes from the
        // switch and not from the steps above.
        service.reset();
        service.setSwitches({{u"onboarding_complete"_s, true}});
        QCOMPARE(service.send("GET", path, {}, token).object()[u"complete"_s], QJsonValue(true));
    }

    void todayFeedbackRemovesTheItem_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("suppressedAdded");
        // Done takes the item off the day without counting as a dismissal, so nothing is added to
        // the suppressed count. The two other actions add one.
        QTest::newRow("frog done") << u"today-schedule-deniz"_s << u"done"_s << 0;
        QTest::newRow("support wrong") << u"today-wheel-night"_s << u"wrong"_s << 1;
        // An item without an id goes by its label.
        QTest::newRow("label only, not important")
            << u"return the tile samples to Mosaic & Co"_s << u"not_important"_s << 1;
    }
    // Reads Today and Know before the action and compares them with the state after it. The checks
    // use differences rather than fixed counts, so they hold for whatever numbers the sample
    // starts with.
    void todayFeedbackRemovesTheItem() {
        QFETCH(QString, itemId);
        QFETCH(QString, action);
        QFETCH(int, suppressedAdded);
        TestHome home;
        DevService service;
        const QByteArray token = service.token().toLatin1();
        const QJsonObject before = service.send("GET", u"/api/me/today"_s, {}, token).object();
        const QJsonObject knowsBefore = service.send("GET", u"/api/me/knows"_s, {}, token).object();

        const auto answer = service.send("POST", u"/api/me/today"_s,
                                         json({{u"item_id"_s, itemId},
                                               {u"action"_s, action},
                                               {u"label"_s, u"x"_s},
                                               {u"source"_s, u"imessage"_s}}),
                                         token);
        QCOMPARE(answer.status, 200);
        const QJsonObject today = answer.object()[u"today"_s].toObject();
        // The item may have been the frog or one of the supports, so the ids of both places are
        // gathered into one list.
        QStringList remaining = idsOf(today[u"supports"_s].toArray());
        remaining.append(today[u"frog"_s][u"id"_s].toString());
        QVERIFY(!remaining.contains(itemId));
        // One row names its item by the label, which the list of ids cannot show, so the labels
        // are searched as well.
        QVERIFY(!idsOf(today[u"supports"_s].toArray(), u"label"_s).contains(itemId));
        // Every action takes exactly one item off the surfaced count; with 5 before it would have
        // to be 4 now.
        QCOMPARE(today[u"stats"_s][u"surfaced"_s].toInt(),
                 before[u"stats"_s][u"surfaced"_s].toInt() - 1);
        QCOMPARE(today[u"stats"_s][u"suppressed"_s].toInt(),
                 before[u"stats"_s][u"suppressed"_s].toInt() + suppressedAdded);
        // A later read must equal the answer to the action, so the change was kept and not just
        // shown once.
        QCOMPARE(service.send("GET", u"/api/me/today"_s, {}, token).object(), today);

        // Dismissals become vetoes on Know.
        const QJsonObject knows = service.send("GET", u"/api/me/knows"_s, {}, token).object();
        QCOMPARE(knows[u"vetoes"_s].toArray().size(),
                 knowsBefore[u"vetoes"_s].toArray().size() + suppressedAdded);
        QCOMPARE(knows[u"training"_s][u"wrong_or_faded"_s].toInt(),
                 knowsBefore[u"training"_s][u"wrong_or_faded"_s].toInt() + suppressedAdded);

        // The item is gone, so answering it again finds nothing: 404, not a second change to the
        // counts.
        const auto again =
            service.send("POST", u"/api/me/today"_s,
                         json({{u"item_id"_s, itemId}, {u"action"_s, action}}), token);
        QCOMPARE(again.status, 404);
    }

    void todayMorningPreferenceAndBadActions() {
        TestHome home;
        DevService service;
        const QByteArray token = service.token().toLatin1();
        // This action concerns the whole day, so it carries no item id.
        const auto off = service.send(
            "POST", u"/api/me/today"_s,
            json({{u"action"_s, u"set_morning"_s}, {u"morning_text"_s, false}}), token);
        QCOMPARE(off.object()[u"today"_s][u"prefs"_s][u"morning_text"_s], QJsonValue(false));
        QCOMPARE(service.send("GET", u"/api/me/today"_s, {}, token)
                     .object()[u"prefs"_s][u"morning_text"_s],
                 QJsonValue(false));
        // The text "yes" is not taken for true; the preference must be a JSON boolean.
        QCOMPARE(service
                     .send("POST", u"/api/me/today"_s,
                           json({{u"action"_s, u"set_morning"_s}, {u"morning_text"_s, u"yes"_s}}),
                           token)
                     .status,
                 400);
        // The body names an item, so what is wrong is the action, which the endpoint does not
        // know.
        QCOMPARE(service
                     .send("POST", u"/api/me/today"_s,
                           json({{u"action"_s, u"snooze"_s}, {u"item_id"_s, u"today-run-club"_s}}),
                           token)
                     .status,
                 400);
    }

    void emptyTodayKeepsThePreferenceAndHasNothingToAnswer() {
        TestHome home;
        DevService service;
        const QByteArray token = service.token().toLatin1();
        service.setSwitches({{u"empty_today"_s, true}});
        const QJsonObject today = service.send("GET", u"/api/me/today"_s, {}, token).object();
        // The members are left out altogether on an empty day, so a client must cope with their
        // absence and not just with empty values.
        QVERIFY(!today.contains(u"frog"_s));
        QVERIFY(!today.contains(u"supports"_s));
        QCOMPARE(today[u"stats"_s][u"read_count"_s].toInt(), 0);
        QCOMPARE(today[u"stats"_s][u"surfaced"_s].toInt(), 0);
        // The preference is still reported although there is nothing to show.
        QCOMPARE(today[u"prefs"_s][u"morning_text"_s], QJsonValue(true));

        // The preference can be changed on an empty day as well, and the answer to the change must
        // describe the empty day rather than the sample's.
        const auto off = service.send(
            "POST", u"/api/me/today"_s,
            json({{u"action"_s, u"set_morning"_s}, {u"morning_text"_s, false}}), token);
        QCOMPARE(off.object()[u"today"_s][u"prefs"_s][u"morning_text"_s], QJsonValue(false));
        QVERIFY(!off.object()[u"today"_s].toObject().contains(u"frog"_s));
        // The sample's items are still behind the switch, but not on this day.
        QCOMPARE(
            service
                .send("POST", u"/api/me/today"_s,
                      json({{u"item_id"_s, u"today-schedule-deniz"_s}, {u"action"_s, u"done"_s}}),
                      token)
                .status,
            404);
    }

    void knowCorrections() {
        TestHome home;
        DevService service;
        const QByteArray token = service.token().toLatin1();
        // Posts a correction with the token filled in. The actions below differ in their bodies
        // alone.
        const auto post = [&](const QJsonObject& body) {
            return service.send("POST", u"/api/me/knows"_s, json(body), token);
        };

        // The intent is stored without the spaces around it and also appears on Today as the
        // declared text. One made of spaces is refused.
        const auto intent = post({{u"action"_s, u"set_intent"_s}, {u"intent"_s, u" more clay "_s}});
        QCOMPARE(intent.object()[u"knows"_s][u"intent"_s].toString(), u"more clay"_s);
        QCOMPARE(service.send("GET", u"/api/me/today"_s, {}, token).object()[u"declared"_s],
                 QJsonValue(u"more clay"_s));
        QCOMPARE(post({{u"action"_s, u"set_intent"_s}, {u"intent"_s, u"  "_s}}).status, 400);

        // Belief ids are stored as numbers or digit strings; the app always sends a number.
        for (const int id : {101, 102}) {
            const auto forgot = post({{u"action"_s, u"forget_belief"_s}, {u"node_id"_s, id}});
            QCOMPARE(forgot.status, 200);
            // idsOf turns stored numbers and digit strings into text, so this finds the belief in
            // either form. Comparing with the bare number would miss the string form and pass by
            // mistake.
            QVERIFY(!idsOf(forgot.object()[u"knows"_s][u"beliefs"_s].toArray())
                         .contains(QString::number(id)));
        }
        QCOMPARE(post({{u"action"_s, u"forget_belief"_s}, {u"node_id"_s, 101}}).status, 404);
        // The request must send a number even though some ids are stored as strings: a digit
        // string is a malformed request, 400, and not an unknown belief, 404.
        QCOMPARE(post({{u"action"_s, u"forget_belief"_s}, {u"node_id"_s, u"103"_s}}).status, 400);

        // A forgotten label must vanish from two places, the fade labels and the vetoes. If it
        // stayed in one of them it would still show up on Know.
        const auto faded =
            post({{u"action"_s, u"forget_taste_label"_s}, {u"label"_s, u"crypto price alerts"_s}});
        const QJsonObject knows = faded.object()[u"knows"_s].toObject();
        QVERIFY(!knows[u"taste"_s][u"fade_labels"_s].toArray().contains(u"crypto price alerts"_s));
        QVERIFY(
            !idsOf(knows[u"vetoes"_s].toArray(), u"label"_s).contains(u"crypto price alerts"_s));
        QCOMPARE(service.send("GET", u"/api/me/knows"_s, {}, token).object(), knows);
        // The label is no longer known, so forgetting it again is a 404, as with the belief above.
        QCOMPARE(
            post({{u"action"_s, u"forget_taste_label"_s}, {u"label"_s, u"crypto price alerts"_s}})
                .status,
            404);
        QCOMPARE(post({{u"action"_s, u"rename"_s}}).status, 400);
    }

    // The depth counts the levels below the node asked for, and the node itself is a step too:
    // max_depth=5 gives at most 5 + 1 = 6 steps and max_depth=1 gives 2. A node with nothing below
    // it gives 1 at any depth. An unknown node is no error but an empty trace, while a missing
    // node or a depth that is not a number is refused.
    void provenanceTraces_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("steps");
        QTest::newRow("deep trace, cut to depth")
            << u"node_id=node-studio-evenings&max_depth=5"_s << 200 << 6;
        QTest::newRow("deep trace, shallow")
            << u"node_id=node-studio-evenings&max_depth=1"_s << 200 << 2;
        QTest::newRow("one step") << u"node_id=node-long-run&max_depth=5"_s << 200 << 1;
        QTest::newRow("unknown node") << u"node_id=node-nowhere&max_depth=5"_s << 200 << 0;
        QTest::newRow("no node") << u"max_depth=5"_s << 400 << 0;
        QTest::newRow("bad depth") << u"node_id=node-long-run&max_depth=deep"_s << 400 << 0;
    }
    void provenanceTraces() {
        QFETCH(QString, query);
        QFETCH(int, status);
        QFETCH(int, steps);
        TestHome home;
        DevService service;
        const auto answer = service.send("GET", u"/api/me/provenance/trace?"_s + query, {},
                                         service.token().toLatin1());
        QCOMPARE(answer.status, status);
        // A refusal has no steps member, which reads as an empty array here, so those rows expect
        // 0.
        QCOMPARE(answer.object()[u"steps"_s].toArray().size(), steps);
    }

    void syncStatusAndCapture() {
        TestHome home;
        DevService service;
        const QByteArray token = service.token().toLatin1();
        // The sample starts out connected, with some turns already counted.
        const QJsonObject connected =
            service.send("GET", u"/api/me/sync-status"_s, {}, token).object();
        QCOMPARE(connected[u"local"_s][u"imessage"_s][u"connected"_s], QJsonValue(true));
        QVERIFY(connected[u"local"_s][u"imessage"_s][u"turn_count"_s].toInt() > 0);
        // Switched off on the running service, so the same request now describes a Mac that has
        // yet to connect, along with a hint for the user.
        service.setSwitches({{u"imessage_connected"_s, false}});
        const QJsonObject waiting =
            service.send("GET", u"/api/me/sync-status"_s, {}, token).object();
        QCOMPARE(waiting[u"local"_s][u"imessage"_s][u"connected"_s], QJsonValue(false));
        QVERIFY(waiting[u"hint"_s].isString());

        // A complete capture, in contrast to the empty object that dataEndpointsNeedAServiceToken
        // sends and gets a 400 for.
        const auto captured = service.send("POST", u"/api/capture"_s,
                                           json({{u"content"_s, u"call the nursery"_s},
                                                 {u"local_time"_s, u"2025-03-04T08:15:30.123Z"_s},
                                                 {u"source"_s, u"mac"_s}}),
                                           token);
        QCOMPARE(captured.status, 200);
        QVERIFY(!captured.object()[u"reply"_s].toString().isEmpty());
    }

    void switches() {
        TestHome home;
        DevService service;
        const QByteArray token = service.token().toLatin1();
        // The keys under errors join a method and a path with a space. "{id}" in a path stands for
        // any moment id, so the request for weave-studio-evenings below meets that entry.
        service.setSwitches({{u"schema_ready"_s, false},
                             {u"errors"_s, QJsonObject{{u"GET /api/me/today"_s,
                                                        QJsonObject{{u"status"_s, 503},
                                                                    {u"error"_s, u"resting"_s}}},
                                                       {u"POST /api/me/moments/{id}/read"_s,
                                                        QJsonObject{{u"status"_s, 500}}}}}});
        const QJsonObject deck = service.send("GET", u"/api/me/moments"_s, {}, token).object();
        QCOMPARE(deck[u"schema_ready"_s], QJsonValue(false));
        // The flag alone changes; the moments are still served, so a client cannot take an unready
        // schema for an empty deck.
        QVERIFY(!deck[u"moments"_s].toArray().isEmpty());
        const auto today = service.send("GET", u"/api/me/today"_s, {}, token);
        QCOMPARE(today.status, 503);
        QCOMPARE(today.object(), QJsonObject({{u"error"_s, u"resting"_s}}));
        const auto read = service.send("POST", u"/api/me/moments/weave-studio-evenings/read"_s,
                                       json({{u"verdict"_s, u"confirm"_s}}), token);
        QCOMPARE(read.status, 500);
        // This entry gives a status without an error text, and the answer has no members, where
        // the one above carries its text.
        QCOMPARE(read.object(), QJsonObject());

        // Mistakes in a switch change nothing.
        for (const QJsonObject& bad :
             {QJsonObject{{u"schema_redy"_s, true}}, QJsonObject{{u"slow_ms"_s, -5}},
              QJsonObject{{u"empty_deck"_s, 1}},
              QJsonObject{{u"errors"_s, QJsonObject{{u"GET /api/me/todya"_s,
                                                     QJsonObject{{u"status"_s, 500}}}}}}}) {
            // Four kinds of mistake: a misspelt switch name, a negative duration, a number in
            // place of a boolean, and a misspelt path inside errors.
            QCOMPARE(service.send("POST", u"/__dev/switch"_s, json(bad)).status, 400);
        }
        // The errors set at the start still apply. The last of the bad switches also held an
        // errors object, and it must not have replaced them.
        QCOMPARE(service.send("GET", u"/api/me/today"_s, {}, token).status, 503);

        // Slows the service as a whole, without naming a path. The client waits 500 ms for an
        // answer held back 3000 ms, so it gets none and reports 0.
        service.setSwitches({{u"slow_ms"_s, 3000}});
        QCOMPARE(service.send("GET", u"/api/me/knows"_s, {}, token, 500).status, 0);

        service.reset();
        // The reset must clear the error entry for this path, and the next line checks the same
        // for the schema flag.
        QCOMPARE(service.send("GET", u"/api/me/today"_s, {}, token).status, 200);
        QCOMPARE(service.send("GET", u"/api/me/moments"_s, {}, token).object()[u"schema_ready"_s],
                 QJsonValue(true));
    }

    // Every prose text becomes the hostile sample, named after its field; ids, kinds and empty
    // texts stay as they were, and a request for the sample's image is recorded like any other.
    void hostileTextSample() {
        TestHome home;
        DevService service;
        const QByteArray token = service.token().toLatin1();
        service.setSwitches({{u"hostile_text"_s, true}});
        // Rebuilds the expected text for a field. It opens with a combining accent that has no
        // letter to sit on, goes on with tags, an image address on this very service, character
        // entities and 300 letters without a break, and ends with a right-to-left override. The
        // port is read from the running service, since it is part of the text.
        const auto hostile = [&service](const QString& field) {
            return u"\u0301<b>"_s + field + u"</b> <img src=\"http://127.0.0.1:"_s +
                   QString::number(service.origin().port()) +
                   u"/hostile.png\"> &lt;i&gt; &amp; &copy; "_s + QString(300, u'm') +
                   u" \u202Eright to left"_s;
        };
        const auto get = [&](const QString& path) {
            return service.send("GET", path, {}, token).object();
        };

        const QJsonArray deck = get(u"/api/me/moments"_s)[u"moments"_s].toArray();
        const QJsonObject anchor = momentWithId(deck, u"anchor-compass"_s);
        QCOMPARE(anchor[u"kind"_s].toString(), u"anchor"_s);
        QCOMPARE(anchor[u"body"_s].toString(), hostile(u"body"_s));
        const QJsonArray facets = anchor[u"facet_convergence"_s].toArray();
        QCOMPARE(facets[0][u"summary"_s].toString(), hostile(u"summary"_s));
        QCOMPARE(facets[0][u"facet"_s].toString(), u"teo"_s);
        // A summary that is empty in the sample must stay empty, so that a client's handling of
        // missing text can still be tried.
        QCOMPARE(facets[3][u"summary"_s].toString(), QString());
        const QJsonObject receipt =
            momentWithId(deck, u"weave-studio-evenings"_s)[u"sheet"_s][u"receipts"_s][0].toObject();
        QCOMPARE(receipt[u"text"_s].toString(), hostile(u"text"_s));
        QCOMPARE(receipt[u"kind"_s].toString(), u"imessage"_s);

        const QJsonObject today = get(u"/api/me/today"_s);
        QCOMPARE(today[u"frog"_s][u"label"_s].toString(), hostile(u"label"_s));
        QCOMPARE(today[u"frog"_s][u"id"_s].toString(), u"today-schedule-deniz"_s);
        QCOMPARE(today[u"frog"_s][u"receipt"_s][u"excerpt"_s].toString(), hostile(u"excerpt"_s));
        const QJsonObject knows = get(u"/api/me/knows"_s);
        QCOMPARE(knows[u"beliefs"_s][0][u"label"_s].toString(), hostile(u"label"_s));
        // This id is 2^53 + 1, which a double cannot hold: it would round to 9007199254740992. It
        // is kept as a string, and the switch must not touch it.
        QCOMPARE(knows[u"beliefs"_s][5][u"id"_s].toString(), u"9007199254740993"_s);
        // Plain strings in an array have no name of their own, so they take the name of the array.
        QCOMPARE(knows[u"taste"_s][u"fade_labels"_s][1].toString(), hostile(u"fade_labels"_s));
        QCOMPARE(get(u"/api/me/thread/onboarding"_s)[u"question"_s].toString(),
                 hostile(u"question"_s));
        // Asks without max_depth, which is therefore optional, and looks at the second step.
        QCOMPARE(
            get(u"/api/me/provenance/trace?node_id=node-teo-calls"_s)[u"steps"_s][1][u"excerpt"_s]
                .toString(),
            hostile(u"excerpt"_s));

        // No such image exists, but a client that loads it has treated the text as markup. The
        // entry in the request list is how a test can notice that.
        QCOMPARE(service.send("GET", u"/hostile.png"_s).status, 404);
        QCOMPARE(service.requests().last()[u"path"_s].toString(), u"/hostile.png"_s);

        // The original label comes back once the switch is off, so the sample itself was not
        // overwritten.
        service.setSwitches({{u"hostile_text"_s, false}});
        QCOMPARE(get(u"/api/me/today"_s)[u"frog"_s][u"label"_s].toString(),
                 u"send Deniz the Harbour St planting schedule"_s);
    }

    void connectorsPageAndUnknownPaths() {
        TestHome home;
        DevService service;
        // Fetched without a token: the page is not one of the data endpoints.
        const auto page = service.send("GET", u"/connectors"_s);
        QCOMPARE(page.status, 200);
        // Compares the start of the type, which leaves room for a charset after it.
        QVERIFY(page.contentType.startsWith("text/html"));
        const auto missing = service.send("GET", u"/elsewhere"_s);
        QCOMPARE(missing.status, 404);
        // Unknown paths outside the API get a JSON answer too, not an HTML error page.
        QCOMPARE(missing.contentType, "application/json");
        QCOMPARE(service.send("GET", u"/api/auth/request-code"_s).status, 405);
        // Carries a valid token because the token is checked early on the data endpoints; without
        // one the answer could be 401 and would say nothing about the method.
        QCOMPARE(service.send("DELETE", u"/api/me/today"_s, {}, service.token().toLatin1()).status,
                 405);
    }
};

// Runs the cases under a QCoreApplication, which provides the event loop that the network requests
// need without requiring a display.
QTEST_GUILESS_MAIN(DevServiceTest)
#include "tst_devservice.moc"
