#pragma once

#include <QString>

// The outcome of a successful sign-in. Only token, email and username are kept between launches;
// hasAppAccess is known at the moment of sign-in only.
struct OrluneSession {
    QString token;
    QString email;
    QString username;
    bool hasAppAccess = false;

    bool operator==(const OrluneSession&) const = default;
};
