#pragma once

#include "Exchange.h"
#include "SessionTokens.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

// The three sign-in endpoints under /api/auth/: e-mail codes (printed on the console instead of
// mailed), their exchange for a session, and Sign in with Apple.
class AuthDesk {
public:
    explicit AuthDesk(const SessionTokens& tokens) : tokens_(tokens) {}

    // Who an Apple sign-in becomes: the sample account's address and name.
    void setAppleIdentity(const QString& email, const QString& username);

    // Answers a request whose path starts with /api/auth/.
    ServiceReply handle(const ServiceRequest& request);

    // The last code issued for the address (also once used or expired).
    std::optional<QString> lastCode(const QString& email) const;
    void clearCodes();

    // A code is good for one sign-in within this many seconds.
    static constexpr qint64 codeLifetimeSeconds = 15 * 60;

private:
    ServiceReply requestCode(const ServiceRequest& request);
    ServiceReply verifyCode(const ServiceRequest& request);
    ServiceReply apple(const ServiceRequest& request);

    struct PendingCode {
        QString code;
        QDateTime expires;
    };

    const SessionTokens& tokens_;
    QHash<QString, PendingCode> pending_; // by lower-cased address
    QHash<QString, QString> lastIssued_;  // by lower-cased address
    QString appleEmail_;
    QString appleUsername_;
};
