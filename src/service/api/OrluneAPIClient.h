#pragma once

#include "APIError.h"
#include "KnowsPayload.h"
#include "ProvenanceStep.h"
#include "Result.h"
#include "SyncStatusLine.h"
#include "ThreadMoment.h"
#include "ThreadOnboardingStatus.h"
#include "TodayPayload.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>
#include <variant>

// The authenticated client of the Orlune service. Every endpoint goes through request(), which
// adds the session's bearer token, sends one JSON request and hands back the answer object or one
// user-facing error. Main thread only; completions run on the main thread.
namespace OrluneAPIClient {

using ObjectResult = Result<QJsonObject, APIError>;
using ObjectCompletion = std::function<void(const ObjectResult&)>;

enum class Method { Get, Post };

QUrl baseURL();

// The origin with the path (a leading "/" added when missing; percent escapes in it are kept)
// and one query item per entry, every "%" in it escaped; no "?" when the query is empty. None
// when no URL can be formed, or when the path has a "." or ".." segment or an empty one before
// its end.
std::optional<QUrl> makeURL(const QString& path, const QMap<QString, QString>& query = {});

// Sends one request and calls `completion` exactly once. Without a usable session ("not signed
// in"), with a stored token that cannot be sent ("the saved session is not valid — sign out and
// sign in again") or without a URL ("invalid url") it is called before request() returns and
// nothing is sent; every other outcome arrives after request() has returned:
// - the transfer failed: "the request timed out", "the service's answer is too large", "the
//   service's answer could not be read", or the platform's description of the failure;
// - 2xx: the answer's top-level object, or an empty object when the body is not one;
// - any other status: the answer's "error" string, else "request failed (<status>)".
void request(const QString& path, const QMap<QString, QString>& query, Method method,
             const std::optional<QJsonObject>& body, std::chrono::milliseconds timeout,
             ObjectCompletion completion);

// One answer of the deck endpoint.
struct MomentDeck {
    QList<ThreadMoment> moments;
    // The first answer after a recompile finished.
    bool recompiled = false;
    // The service is still compiling; the deck loader polls again.
    bool compiling = false;
};

template <typename T> using Completion = std::function<void(const Result<T, APIError>&)>;

// The endpoints. Each sends one request through request() and delivers the record read from the
// answer, or the failure unchanged. Moment ids are percent-encoded as one path segment.

// GET /api/me/moments; with `refresh` the service recompiles the deck first.
// Fails with "thread is updating — try again in a minute" while the service migrates.
void fetchMoments(bool refresh, Completion<MomentDeck> completion);
// The service answers both with the updated deck. A correction is sent only when non-empty.
void readCheck(const QString& momentId, const QString& verdict,
               const std::optional<QString>& correction,
               Completion<QList<ThreadMoment>> completion);
void commit(const QString& momentId, const QString& text,
            Completion<QList<ThreadMoment>> completion);
// The drafted compass; fails with "not_enough_signal" when the service has none.
void proposeCompass(Completion<QString> completion);
void reply(const QString& momentId, const QString& body, Completion<std::monostate> completion);
void fetchOnboarding(Completion<ThreadOnboardingStatus> completion);
// Sends the answer (empty when none) or a skip. Fails with the service's "error", else
// "onboarding failed", when it answers "ok": false.
void submitOnboarding(const std::optional<QString>& answer, bool skip,
                      Completion<ThreadOnboardingStatus> completion);
void fetchToday(Completion<TodayPayload> completion);
// `action` is "done", "wrong" or "not_important".
void submitTodayFeedback(const TodayItem& item, const QString& action,
                         Completion<TodayPayload> completion);
void setTodayMorningPref(bool enabled, Completion<TodayPayload> completion);
// The hops behind a card's graph node; an empty trace is a success.
void fetchProvenance(const QString& nodeId, Completion<QList<ProvenanceStep>> completion);
// The Connect sheet's line and connected flag; never fails on a 2xx answer.
void fetchSyncStatus(Completion<SyncStatus> completion);
void fetchKnows(Completion<KnowsPayload> completion);
// Sends `body` with "action" set to `action` (replacing one already in it).
void updateKnows(const QString& action, const QJsonObject& body,
                 Completion<KnowsPayload> completion);
// Sends the text with the current instant in UTC; delivers the service's reply ("" when none).
void submitCapture(const QString& text, Completion<QString> completion);

} // namespace OrluneAPIClient
