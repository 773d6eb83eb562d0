/*
 * Gives each service endpoint one typed function, which builds the path, query and JSON body,
 * picks a time limit and supplies a reader for the answer. They all go through `call`, which
 * passes the request to `OrluneAPIClient::request` and runs the reader only when that succeeded,
 * so a completion receives either a finished record or an APIError. A reader may still turn a
 * successful answer into a failure when the answer itself reports one. Nothing is remembered
 * between calls, so the functions here need no particular order.
 */
#include "JsonRead.h"
#include "OrluneAPIClient.h"
#include "SyncStatusLine.h"

#include <QDateTime>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using OrluneAPIClient::Completion;
using OrluneAPIClient::Method;
using OrluneAPIClient::ObjectResult;
using Query = QMap<QString, QString>;

constexpr std::chrono::seconds standardTimeout = 30s;

// Sends one request and hands a successful answer object to `read`, which turns it into the
// record (or a failure of its own); failures of the request itself pass through unchanged.
template <typename T, typename Read>
void call(const QString& path, const Query& query, Method method,
          const std::optional<QJsonObject>& body, std::chrono::milliseconds timeout,
          Completion<T> completion, Read read) {
    // The closure owns both callables, so it refers to nothing on the caller's stack when the
    // answer comes later.
    OrluneAPIClient::request(
        path, query, method, body, timeout,
        [completion = std::move(completion), read = std::move(read)](const ObjectResult& result) {
            // This test has to come first: `value()` on a failed result would throw, because the
            // variant then holds the error.
            if (!result.ok()) {
                completion(Result<T, APIError>::failure(result.error()));
                return;
            }
            completion(read(result.value()));
        });
}

// `T` is deduced from the argument here, while `failure` below has no value to deduce it from and
// must be called with the type spelled out.
template <typename T> Result<T, APIError> success(T value) {
    return Result<T, APIError>::success(std::move(value));
}

template <typename T> Result<T, APIError> failure(const QString& message) {
    return Result<T, APIError>::failure({message});
}

// An id with "/", "?" or "#" in it must stay one segment of the moment's path.
QString momentPath(const QString& momentId, QLatin1StringView action) {
    // Letters, digits and "-._~" stay as they are, as do the listed characters; the rest is
    // encoded. The id "a/b?c" with the action "read" gives "/api/me/moments/a%2Fb%3Fc/read".
    const QByteArray segment = QUrl::toPercentEncoding(momentId, "!$&'()*+,;=:@");
    return "/api/me/moments/"_L1 + QString::fromLatin1(segment) + u'/' + action;
}

// Only JSON false counts: a missing or mistyped member does not stop the answer.
bool isFalse(const QJsonObject& answer, QLatin1StringView key) {
    // For a missing key `value` gives an undefined QJsonValue, which differs from false; so do
    // null, 0 and the string "false".
    return answer.value(key) == QJsonValue(false);
}

// The write endpoints may wrap the updated record in a member of its own.
QJsonObject inner(const QJsonObject& answer, QStringView key) {
    // With the key "today", both {"today": {…}} and the bare {…} lead to the same record, because
    // the answer itself is used when no inner object is found.
    return JsonRead::optionalObject(answer, key).value_or(answer);
}

// Reads only the list: the `recompiled` and `compiling` flags that `fetchMoments` also reports are
// not passed on after a write.
Result<QList<ThreadMoment>, APIError> deckOf(const QJsonObject& answer) {
    return success(ThreadMoment::parseList(JsonRead::objects(answer, u"moments")));
}

// Serves the two POST calls to /api/me/today; `fetchToday` parses the answer directly, without
// looking for a wrapper.
Result<TodayPayload, APIError> todayOf(const QJsonObject& answer) {
    return success(TodayPayload::parse(inner(answer, u"today")));
}

// Does for `updateKnows` what `todayOf` does for the today calls; `fetchKnows` parses its answer
// unwrapped.
Result<KnowsPayload, APIError> knowsOf(const QJsonObject& answer) {
    return success(KnowsPayload::parse(inner(answer, u"knows")));
}

} // namespace

namespace OrluneAPIClient {

// Without `refresh` the query stays empty and the URL is the same each time.
void fetchMoments(bool refresh, Completion<MomentDeck> completion) {
    Query query;
    if (refresh) {
        query.insert(u"refresh"_s, u"1"_s);
        // Only there to make each refresh URL unique.
        query.insert(u"t"_s, QString::number(QDateTime::currentMSecsSinceEpoch()));
    }
    // A refresh gets 120 seconds instead of 45. Both are longer than the standard 30.
    call<MomentDeck>(
        u"/api/me/moments"_s, query, Method::Get, std::nullopt, refresh ? 120s : 45s,
        std::move(completion), [](const QJsonObject& answer) {
            // This state arrives in an answer whose request succeeded, so it has to be caught
            // here; otherwise the deck would be built from it as if it were complete.
            if (isFalse(answer, "schema_ready"_L1)) {
                return failure<MomentDeck>(u"thread is updating \u2014 try again in a minute"_s);
            }
            return success(MomentDeck{
                .moments = ThreadMoment::parseList(JsonRead::objects(answer, u"moments")),
                .recompiled = JsonRead::boolean(answer, u"recompiled"),
                .compiling = JsonRead::boolean(answer, u"compiling"),
            });
        });
}

void readCheck(const QString& momentId, const QString& verdict,
               const std::optional<QString>& correction,
               Completion<QList<ThreadMoment>> completion) {
    QJsonObject body{{u"verdict"_s, verdict}};
    // An empty correction is treated like an absent one: the member is left out of the body, so
    // the service never receives "" for it.
    if (correction && !correction->isEmpty()) {
        body.insert(u"correction"_s, *correction);
    }
    call<QList<ThreadMoment>>(momentPath(momentId, "read"_L1), {}, Method::Post, body,
                              standardTimeout, std::move(completion), deckOf);
}

// The text is sent exactly as given, with no trimming and no test for emptiness, so a caller that
// wants either must do it beforehand.
void commit(const QString& momentId, const QString& text,
            Completion<QList<ThreadMoment>> completion) {
    call<QList<ThreadMoment>>(momentPath(momentId, "commit"_L1), {}, Method::Post,
                              QJsonObject{{u"text"_s, text}}, standardTimeout,
                              std::move(completion), deckOf);
}

void proposeCompass(Completion<QString> completion) {
    // `QJsonObject()` is a body that is present but empty, unlike the `std::nullopt` the GET calls
    // pass. The limit is twice the standard one.
    call<QString>(u"/api/me/anchor/propose"_s, {}, Method::Post, QJsonObject(), 60s,
                  std::move(completion), [](const QJsonObject& answer) {
                      // An empty proposal becomes a failure below, so a successful result always
                      // carries some text.
                      const QString proposal = JsonRead::string(answer, u"proposal");
                      // The anchor card recognises this token and explains it in its own words.
                      return proposal.isEmpty() ? failure<QString>(u"not_enough_signal"_s)
                                                : success(proposal);
                  });
}

// The answer's content is ignored; `std::monostate` tells the completion only that the request
// succeeded.
void reply(const QString& momentId, const QString& body, Completion<std::monostate> completion) {
    call<std::monostate>(momentPath(momentId, "reply"_L1), {}, Method::Post,
                         QJsonObject{{u"body"_s, body}}, standardTimeout, std::move(completion),
                         [](const QJsonObject&) { return success(std::monostate()); });
}

void fetchOnboarding(Completion<ThreadOnboardingStatus> completion) {
    call<ThreadOnboardingStatus>(
        u"/api/me/thread/onboarding"_s, {}, Method::Get, std::nullopt, standardTimeout,
        std::move(completion),
        [](const QJsonObject& answer) { return success(ThreadOnboardingStatus::parse(answer)); });
}

void submitOnboarding(const std::optional<QString>& answer, bool skip,
                      Completion<ThreadOnboardingStatus> completion) {
    // `skip` wins: when it is set, any answer passed along is dropped. Without it a missing answer
    // is sent as an empty string, so the body always has exactly one member.
    const QJsonObject body = skip ? QJsonObject{{u"skip"_s, true}}
                                  : QJsonObject{{u"answer"_s, answer.value_or(QString())}};
    call<ThreadOnboardingStatus>(u"/api/me/thread/onboarding"_s, {}, Method::Post, body,
                                 standardTimeout, std::move(completion),
                                 [](const QJsonObject& status) {
                                     // A refusal can come inside a successful answer as "ok":
                                     // false. Its "error" text becomes the message, with
                                     // "onboarding failed" as the fallback; an answer without "ok"
                                     // is parsed as a status.
                                     if (isFalse(status, "ok"_L1)) {
                                         return failure<ThreadOnboardingStatus>(JsonRead::string(
                                             status, u"error", u"onboarding failed"_s));
                                     }
                                     return success(ThreadOnboardingStatus::parse(status));
                                 });
}

void fetchToday(Completion<TodayPayload> completion) {
    call<TodayPayload>(
        u"/api/me/today"_s, {}, Method::Get, std::nullopt, standardTimeout, std::move(completion),
        [](const QJsonObject& answer) { return success(TodayPayload::parse(answer)); });
}

void submitTodayFeedback(const TodayItem& item, const QString& action,
                         Completion<TodayPayload> completion) {
    // The item's label and source travel with its id, so all three describe the same `TodayItem`.
    const QJsonObject body{{u"item_id"_s, item.id()},
                           {u"action"_s, action},
                           {u"label"_s, item.label()},
                           {u"source"_s, item.source()}};
    call<TodayPayload>(u"/api/me/today"_s, {}, Method::Post, body, standardTimeout,
                       std::move(completion), todayOf);
}

void setTodayMorningPref(bool enabled, Completion<TodayPayload> completion) {
    // Shares the endpoint with `submitTodayFeedback`; the fixed action "set_morning" tells this
    // request apart, and the switch itself travels as a JSON boolean.
    const QJsonObject body{{u"action"_s, u"set_morning"_s}, {u"morning_text"_s, enabled}};
    call<TodayPayload>(u"/api/me/today"_s, {}, Method::Post, body, standardTimeout,
                       std::move(completion), todayOf);
}

void fetchProvenance(const QString& nodeId, Completion<QList<ProvenanceStep>> completion) {
    // Query values are strings, so the depth is sent as "5" and not as a number.
    call<QList<ProvenanceStep>>(
        u"/api/me/provenance/trace"_s, {{u"node_id"_s, nodeId}, {u"max_depth"_s, u"5"_s}},
        Method::Get, std::nullopt, standardTimeout, std::move(completion),
        [](const QJsonObject& answer) { return success(ProvenanceStep::parseTrace(answer)); });
}

void fetchSyncStatus(Completion<SyncStatus> completion) {
    call<SyncStatus>(u"/api/me/sync-status"_s, {}, Method::Get, std::nullopt, standardTimeout,
                     std::move(completion), [](const QJsonObject& answer) {
                         return success(SyncStatusLine::build(answer));
                     });
}

void fetchKnows(Completion<KnowsPayload> completion) {
    call<KnowsPayload>(
        u"/api/me/knows"_s, {}, Method::Get, std::nullopt, standardTimeout, std::move(completion),
        [](const QJsonObject& answer) { return success(KnowsPayload::parse(answer)); });
}

void updateKnows(const QString& action, const QJsonObject& body,
                 Completion<KnowsPayload> completion) {
    QJsonObject sent = body;
    // `insert` replaces an existing member, so the argument wins over an "action" already in
    // `body`: {"action": "x", "id": "1"} with the action "y" is sent as {"action": "y", "id":
    // "1"}. The caller's object stays unchanged, as `sent` is a copy.
    sent.insert(u"action"_s, action);
    call<KnowsPayload>(u"/api/me/knows"_s, {}, Method::Post, sent, standardTimeout,
                       std::move(completion), knowsOf);
}

void submitCapture(const QString& text, Completion<QString> completion) {
    // Despite its name the service expects the instant in UTC, e.g. 2025-03-04T08:15:30.123Z.
    const QJsonObject body{
        {u"content"_s, text},
        {u"local_time"_s, QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
        {u"source"_s, u"mac"_s}};
    // Only the "reply" text of the answer reaches the completion.
    call<QString>(
        u"/api/capture"_s, {}, Method::Post, body, standardTimeout, std::move(completion),
        [](const QJsonObject& answer) { return success(JsonRead::string(answer, u"reply")); });
}

} // namespace OrluneAPIClient
