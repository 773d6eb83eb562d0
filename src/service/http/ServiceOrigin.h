#pragma once

#include <QUrl>

// The origin (scheme, host, port) of the Orlune service. It is fixed when the app is built;
// nothing at run time changes it except set(), which a test calls before its first request to
// point the clients at its own server.
namespace ServiceOrigin {

QUrl url();
void set(const QUrl& origin);

} // namespace ServiceOrigin
