/*
 * Routes sign-in requests by the last part of their path and answers with JSON, either a session
 * token or an error. An e-mail sign-in takes two calls: the first stores a code under the
 * lower-cased address and prints it, the second trades it for a token and uses it up. An Apple
 * sign-in takes one call and returns the identity set beforehand through setAppleIdentity. Both
 * code maps live in memory only, so a restart forgets outstanding codes.
 */
#include "AuthDesk.h"

#include "Console.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

// Rejects anything with white space or control characters, so an address can never spill an
// extra line onto the console the codes are read from.
bool plausibleAddress(const QString& email) {
    static const QRegularExpression shape(QStringLiteral(
        "^[^@\\s\\x00-\\x1f\\x7f]+@[^@\\s\\x00-\\x1f\\x7f]+\\.[^@\\s\\x00-\\x1f\\x7f]+$"));
    return email.size() <= 254 && shape.match(email).hasMatch();
}

// A missing member or one that isn't a string comes back as an empty string, so the handlers need
// no separate type check.
QString stringMember(const QJsonObject& object, const char* name) {
    return object.value(QLatin1String(name)).toString();
}

QString usernameFor(const QString& email) {
    return email.section(QLatin1Char('@'), 0, 0);
}

} // namespace

void AuthDesk::setAppleIdentity(const QString& email, const QString& username) {
    appleEmail_ = email;
    appleUsername_ = username;
}

ServiceReply AuthDesk::handle(const ServiceRequest& request) {
    static const QString prefix = QStringLiteral("/api/auth/");
    // Cuts off the prefix's length without comparing it, so the caller must route only matching
    // paths here; "/api/auth/apple" leaves "apple".
    const QString name = request.path.mid(prefix.size());
    if (name != QLatin1String("request-code") && name != QLatin1String("verify-code") &&
        name != QLatin1String("apple")) {
        return ServiceReply::error(404, QStringLiteral("not found"));
    }
    // Comes after the name check, so a GET to an unknown name gets 404 and a GET to a known one
    // gets 405.
    if (request.method != QLatin1String("POST")) {
        return ServiceReply::error(405, QStringLiteral("method not allowed"));
    }
    if (name == QLatin1String("request-code")) {
        return requestCode(request);
    }
    if (name == QLatin1String("verify-code")) {
        return verifyCode(request);
    }
    return apple(request);
}

ServiceReply AuthDesk::requestCode(const ServiceRequest& request) {
    const QJsonObject body = request.jsonBody().value_or(QJsonObject());
    const QString email = stringMember(body, "email");
    if (!plausibleAddress(email)) {
        return ServiceReply::error(400, QStringLiteral("enter a valid email address"));
    }
    // Draws from 0 to 999999 and pads with zeros to six digits, so 42 becomes "000042".
    const QString code = QStringLiteral("%1").arg(QRandomGenerator::system()->bounded(1000000), 6,
                                                  10, QLatin1Char('0'));
    const QString key = email.toLower();
    // Replaces an earlier code for the same address, so only the newest one works.
    pending_.insert(key, {code, QDateTime::currentDateTimeUtc().addSecs(codeLifetimeSeconds)});
    lastIssued_.insert(key, code);
    consoleLine(QStringLiteral("code for %1: %2").arg(email, code));
    return ServiceReply::json(QJsonObject{{QStringLiteral("ok"), true}});
}

ServiceReply AuthDesk::verifyCode(const ServiceRequest& request) {
    const QJsonObject body = request.jsonBody().value_or(QJsonObject());
    const QString email = stringMember(body, "email");
    const QString code = stringMember(body, "code");
    const auto found = pending_.constFind(email.toLower());
    if (email.isEmpty() || found == pending_.constEnd() || found->code != code ||
        found->expires < QDateTime::currentDateTimeUtc()) {
        return ServiceReply::error(400, QStringLiteral("invalid code"));
    }
    // Removal makes the code single-use and invalidates found, which must not be read after this.
    // lastIssued_ keeps its entry for lastCode.
    pending_.remove(email.toLower());
    return ServiceReply::json(
        QJsonObject{{QStringLiteral("token"), tokens_.issue(email)},
                    {QStringLiteral("email"), email},
                    {QStringLiteral("username"), usernameFor(email)},
                    {QStringLiteral("has_app_access"),
                     !email.contains(QLatin1String("waitlist"), Qt::CaseInsensitive)}});
}

ServiceReply AuthDesk::apple(const ServiceRequest& request) {
    const QJsonObject body = request.jsonBody().value_or(QJsonObject());
    if (stringMember(body, "identityToken").isEmpty()) {
        return ServiceReply::error(400, QStringLiteral("apple sign-in failed"));
    }
    return ServiceReply::json(QJsonObject{{QStringLiteral("token"), tokens_.issue(appleEmail_)},
                                          {QStringLiteral("email"), appleEmail_},
                                          {QStringLiteral("username"), appleUsername_},
                                          {QStringLiteral("has_app_access"), true}});
}

std::optional<QString> AuthDesk::lastCode(const QString& email) const {
    const auto found = lastIssued_.constFind(email.toLower());
    if (found == lastIssued_.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

void AuthDesk::clearCodes() {
    pending_.clear();
    lastIssued_.clear();
}
