/*
 * Makes the sign-in calls that need no session yet: asking for a mailed code, trading the code for
 * a session, and trading an Apple identity token for one. Each builds a small JSON body and hands
 * it to post(), whose answer classify() reduces to a JSON object or one error. The two calls that
 * yield a session then pass that object through issuedToken(), so a session is built only around a
 * token that passed its checks. Nothing is stored here; the caller receives the session and has to
 * save it.
 */
#include "OrluneAuthClient.h"

#include "OrluneAuthStore.h"
#include "ServiceHttp.h"
#include "ServiceOrigin.h"

#include <QDateTime>
#include <QJsonDocument>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using OrluneAuthClient::ClientError;
using OrluneAuthClient::ObjectResult;
using OrluneAuthClient::SessionResult;

// The checks run from the outside in: a failed transfer, no status, a body that is not a JSON
// object, and only then the status itself. Later steps rely on this, since the status is
// dereferenced without another check.
ObjectResult classify(const ServiceHttp::Received& received) {
    if (received.failure) {
        return ObjectResult::failure({*received.failure});
    }
    if (!received.status) {
        return ObjectResult::failure({u"network error"_s});
    }
    const QJsonDocument document = QJsonDocument::fromJson(received.body);
    // This comes before the status test, so an HTML page from a proxy gives the connection message
    // whether its status is 200 or 502.
    if (!ServiceHttp::isJsonMediaType(received.contentType) || received.body.isEmpty() ||
        !document.isObject()) {
        return ObjectResult::failure(
            {u"could not reach orlune \u2014 check your connection and try again"_s});
    }
    const QJsonObject object = document.object();
    if (*received.status >= 200 && *received.status <= 299) {
        // A 2xx object counts as success here even if it has an "error" member; the callers look
        // for the members they need.
        return ObjectResult::success(object);
    }
    const QJsonValue error = object.value("error"_L1);
    return ObjectResult::failure({error.isString() ? error.toString() : u"request failed"_s});
}

// A missing member and one of another type both give none, so {"error": 5} leads to the fallback
// text. An empty string is still a value, which is why issuedToken() tests for it separately.
std::optional<QString> stringMember(const QJsonObject& object, QLatin1StringView key) {
    const QJsonValue value = object.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

// The service's "error" text, or the fallback when the answer carries none.
ClientError answerError(const QJsonObject& object, const QString& fallback) {
    return {stringMember(object, "error"_L1).value_or(fallback)};
}

// The token a sign-in answer issued: the failure as it came, the answer's "error" (else
// `missing`) without a non-empty token, and a refusal of a token that cannot be sent or that the
// session reader would reject. Every later request carries the token in a header; one that could
// end that header and start another (or is no header value at all) is never stored.
Result<QString, ClientError> issuedToken(const ObjectResult& result, const QString& missing) {
    if (!result.ok()) {
        return Result<QString, ClientError>::failure(result.error());
    }
    const std::optional<QString> token = stringMember(result.value(), "token"_L1);
    if (!token || token->isEmpty()) {
        // {"error": "code expired"} shows that text, while {} shows the text passed in as
        // `missing`.
        return Result<QString, ClientError>::failure(answerError(result.value(), missing));
    }
    if (!ServiceHttp::isValidToken(*token) || !OrluneAuthStore::hasPayload(*token)) {
        return Result<QString, ClientError>::failure(
            {u"sign-in failed: the service sent an invalid token"_s});
    }
    // The session reader would sign the user out at the first request: no sign-in at all.
    if (OrluneAuthStore::isExpired(*token, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0)) {
        return Result<QString, ClientError>::failure(
            {u"sign-in failed: the service sent a session that has already expired"_s});
    }
    return Result<QString, ClientError>::success(*token);
}

} // namespace

namespace OrluneAuthClient {

QUrl baseURL() {
    return ServiceOrigin::url();
}

// Joins the origin's path and `path` with exactly one slash between them: "/v1" and "api" give
// "/v1/api", "/" and "/api" give "/api", and an empty origin path leaves "/api" as it is.
void post(const QString& path, const QJsonObject& body, ObjectCompletion completion) {
    QUrl url = baseURL();
    QString joined = url.path();
    if (!joined.endsWith(u'/') && !path.startsWith(u'/')) {
        joined += u'/';
    } else if (joined.endsWith(u'/') && path.startsWith(u'/')) {
        joined.chop(1);
    }
    url.setPath(joined + path);
    // The bearer token is left empty because these calls are how one is obtained.
    ServiceHttp::send<ObjectResult>(
        {
            .url = url,
            .method = "POST",
            .timeout = 30s,
            .bearerToken = {},
            .body = QJsonDocument(body).toJson(QJsonDocument::Compact),
        },
        classify, std::move(completion));
}

void requestCode(const QString& email, CodeCompletion completion) {
    const QJsonObject body{{"email"_L1, email}, {"product"_L1, "orlune"_L1}};
    post(u"/api/auth/request-code"_s, body,
         [completion = std::move(completion)](const ObjectResult& result) {
             if (!result.ok()) {
                 completion(result.error());
             } else if (result.value().value("ok"_L1) == QJsonValue(true)) {
                 // Only a JSON true gets here; 1 or "true" is treated as a refusal below. No error
                 // value means that the code was sent.
                 completion(std::nullopt);
             } else {
                 completion(answerError(result.value(), u"could not send code"_s));
             }
         });
}

void verifyCode(const QString& email, const QString& code, SessionCompletion completion) {
    const QJsonObject body{{"email"_L1, email}, {"code"_L1, code}};
    post(u"/api/auth/verify-code"_s, body,
         [email, completion = std::move(completion)](const ObjectResult& result) {
             const Result<QString, ClientError> issued = issuedToken(result, u"invalid code"_s);
             if (!issued.ok()) {
                 completion(SessionResult::failure(issued.error()));
                 return;
             }
             // result holds a value here, because issuedToken() passes on a failed result as a
             // failure.
             const QJsonObject& answer = result.value();
             // Access needs a JSON true. If the member is missing or has another type, the account
             // is signed in without access and the window shows the waitlist.
             const QJsonValue access = answer.value("has_app_access"_L1);
             completion(SessionResult::success({
                 .token = issued.value(),
                 .email = email,
                 .username = stringMember(answer, "username"_L1).value_or(email),
                 .hasAppAccess = access.isBool() && access.toBool(),
             }));
         });
}

void signInWithApple(const QString& identityToken, SessionCompletion completion) {
    const QJsonObject body{{"identityToken"_L1, identityToken}};
    post(u"/api/auth/apple"_s, body,
         [completion = std::move(completion)](const ObjectResult& result) {
             const Result<QString, ClientError> issued =
                 issuedToken(result, u"apple sign-in failed"_s);
             if (!issued.ok()) {
                 completion(SessionResult::failure(issued.error()));
                 return;
             }
             // There is no typed address to fall back on as in verifyCode(), so a missing e-mail
             // or username becomes an empty string.
             const QJsonObject& answer = result.value();
             // An Apple sign-in never lands on the waitlist, whatever "has_app_access" says.
             completion(SessionResult::success({
                 .token = issued.value(),
                 .email = stringMember(answer, "email"_L1).value_or(QString()),
                 .username = stringMember(answer, "username"_L1).value_or(QString()),
                 .hasAppAccess = true,
             }));
         });
}

} // namespace OrluneAuthClient
