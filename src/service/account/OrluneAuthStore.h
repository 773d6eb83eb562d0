#pragma once

#include "OrluneSession.h"

#include <QString>
#include <optional>

class SecretStore;

// The signed-in user's session in the platform's secret store: three items under one service
// name. Nothing is cached; every question reads the store again, and the first reader that finds
// the token expired removes the session.
namespace OrluneAuthStore {

inline constexpr QLatin1StringView service{"com.tarnwicklab.orlune.session"};
inline constexpr QLatin1StringView tokenAccount{"orlune_token"};
inline constexpr QLatin1StringView emailAccount{"orlune_email"};
inline constexpr QLatin1StringView usernameAccount{"orlune_username"};

// The store every operation uses, set once at start-up. Until one is set nothing is kept.
void setBackend(SecretStore* store);

// Writes token, e-mail and user name, each replacing what was there. hasAppAccess is not kept.
void save(const OrluneSession& session);
void clear();

// The token while the session is usable, else none.
std::optional<QString> loadToken();
bool isAuthenticated();

// Whether the token's payload carries an "exp" more than 30 seconds before `nowSeconds` (Unix
// time), or the token has no payload at all. The signature is never checked; a payload that does
// not decode counts as not expired and is left for the service to refuse.
bool isExpired(const QString& token, double nowSeconds);

} // namespace OrluneAuthStore
