#pragma once

#include "OrluneSession.h"
#include "Result.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// The sign-in client: unauthenticated POSTs to the service's /api/auth endpoints. It never
// stores the session; the sign-in window does. Main thread only; every completion runs on the
// main thread after the call has returned.
namespace OrluneAuthClient {

struct ClientError {
    QString message;

    QString errorDescription() const { return message; }
    bool operator==(const ClientError&) const = default;
};

using ObjectResult = Result<QJsonObject, ClientError>;
using SessionResult = Result<OrluneSession, ClientError>;
using ObjectCompletion = std::function<void(const ObjectResult&)>;
// Receives none when the code was sent.
using CodeCompletion = std::function<void(const std::optional<ClientError>&)>;
using SessionCompletion = std::function<void(const SessionResult&)>;

QUrl baseURL();

// One JSON POST with a 30-second timeout. Only an answer with a JSON content type and an object
// body counts; then 2xx delivers the object and any other status its "error" string, else
// "request failed". Anything else that answers is "could not reach orlune — check your connection
// and try again"; a failed transfer is "the request timed out", "the service's answer is too
// large", "the service's answer could not be read" or the platform's description of the failure.
void post(const QString& path, const QJsonObject& body, ObjectCompletion completion);

// Asks the service to e-mail a sign-in code to the address, sent as given.
void requestCode(const QString& email, CodeCompletion completion);
// Exchanges the address and the code for a session; the session's e-mail is the one passed in.
// A token that cannot be sent in a header fails with "sign-in failed: the service sent an
// invalid token", as does signInWithApple.
void verifyCode(const QString& email, const QString& code, SessionCompletion completion);
// Exchanges an identity token from Sign in with Apple for a session.
void signInWithApple(const QString& identityToken, SessionCompletion completion);

} // namespace OrluneAuthClient
