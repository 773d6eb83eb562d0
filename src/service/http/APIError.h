#pragma once

#include <QString>

// The one error of the authenticated service client; screens show the message unchanged.
struct APIError {
    QString message;

    QString errorDescription() const { return message; }
    bool operator==(const APIError&) const = default;
};
