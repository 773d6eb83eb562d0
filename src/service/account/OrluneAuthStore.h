#pragma once

#include "OrluneSession.h"
#include "SecretStore.h"

#include <QString>
#include <functional>
#include <optional>

// The signed-in user's session in the platform's secret store: three items under one service
// name. The store is read once (load) and the session then lives in memory, so asking whether
// someone is signed in (the menu asks every 30 seconds, every request asks) never reaches the
// keyring and can never raise a prompt. Signing in and out write through to the store.
//
// The memory side belongs to the main thread. Calls to a store that blocks run one after another
// on a thread of their own, and their outcome comes back queued to the main thread; a store that
// answers at once is called in place and its outcome arrives before the call returns.
namespace OrluneAuthStore {

inline constexpr QLatin1StringView service{"com.tarnwicklab.orlune.session"};
inline constexpr QLatin1StringView tokenAccount{"orlune_token"};
inline constexpr QLatin1StringView emailAccount{"orlune_email"};
inline constexpr QLatin1StringView usernameAccount{"orlune_username"};

using Status = SecretStore::Status;
using Completion = std::function<void(Status)>;

// The store every operation uses. Setting it forgets the session in memory until load().
void setBackend(SecretStore* store);

// Reads the session from the store; `done` runs once it is known. At most one unlock prompt.
void load(std::function<void()> done = {});
bool isLoaded();
// Runs `action` once the session has been read: at once when it has, else after load() ends.
void whenLoaded(std::function<void()> action);

// Writes token, e-mail and user name, each replacing what was there. hasAppAccess is not kept.
// Stops at the first refusal, taking back what it wrote, so one sign-in raises at most one
// prompt. The session counts as signed in only once `done` reports ok.
void save(const OrluneSession& session, Completion done = {});
// Signs out at once, then removes the items, stopping at the first refusal.
void clear(Completion done = {});

// The token while the session is usable, else none. An expired token signs the user out and
// its items are removed.
std::optional<QString> loadToken();
bool isAuthenticated();

// Whether the token's payload carries an "exp" more than 30 seconds before `nowSeconds` (Unix
// time), or the token has no payload at all. The signature is never checked; a payload that does
// not decode counts as not expired and is left for the service to refuse.
bool isExpired(const QString& token, double nowSeconds);

// Whether the token has the payload piece that isExpired reads; one without it is expired.
bool hasPayload(const QString& token);

} // namespace OrluneAuthStore
