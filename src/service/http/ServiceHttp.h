#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// What the authenticated client and the sign-in client share: one network manager on the main
// thread, the headers every request carries, the limits every answer must keep within, and
// delivery of the classified answer.
namespace ServiceHttp {

// "Orlune/<version> (<platform>)".
QString userAgent();

// Whether the token can go into an "Authorization" header as it is: printable ASCII without
// spaces. Anything else (a line break above all) could end the header and start another.
bool isValidToken(const QString& token);

// Whether a Content-Type value names JSON: its media type, before any parameters, is
// application/json in any case. A parameter that mentions JSON does not count.
bool isJsonMediaType(QByteArrayView contentType);

// The largest answer accepted, decoded. The service's biggest answers (a full deck, a long
// provenance trace) stay far below a megabyte; 32 MiB leaves room for any real account while a
// runaway or hostile answer is stopped before it fills memory.
inline constexpr qint64 maxAnswerBytes = qint64(32) << 20;

struct Outgoing {
    QUrl url;
    QByteArray method;
    // The longest the transfer may stall. The whole exchange may take twice as long, then it is
    // abandoned even when bytes still trickle in.
    std::chrono::milliseconds timeout;
    QString bearerToken; // empty: no Authorization header; otherwise isValidToken()
    std::optional<QByteArray> body;
};

// One finished exchange, copied out of the network reply.
struct Received {
    // The exchange failed before it gave an answer to classify: the user-facing text ("the
    // request timed out", "the service's answer is too large", the platform's description of a
    // broken connection, "the service's answer was cut off"). An answer with a status of 400 or
    // more is classified by its status instead, even when its body was lost.
    std::optional<QString> failure;
    std::optional<int> status; // none: the answer was not HTTP
    QByteArray contentType;
    QByteArray body;
    // No length was declared for the body (chunked, compressed, or ended by the close), so its
    // end could not be counted.
    bool endUnchecked = false;
};

// Turns a finished exchange into the caller's result; runs on any thread.
template <typename R> using Classify = std::function<R(const Received&)>;

namespace detail {
// Runs `work` (off the main thread when the body is large) and then the closure it returns on the
// main thread, in the order the exchanges finished.
using Work = std::function<std::function<void()>(const Received&)>;
void send(const Outgoing& outgoing, Work work);
} // namespace detail

// Sends the request and returns at once. When the exchange is over, `classify` reads it, on a
// worker thread when the body is large, and `deliver` receives the result on the main thread,
// always after send() has returned. Deliveries keep the order in which the exchanges finished.
// Main thread only.
template <typename R>
void send(const Outgoing& outgoing, Classify<R> classify, std::function<void(const R&)> deliver) {
    // Shared, so that a worker only passes the caller's completion on and never copies or
    // destroys what it holds.
    auto shared = std::make_shared<const std::function<void(const R&)>>(std::move(deliver));
    detail::send(outgoing, [classify = std::move(classify), shared](const Received& received) {
        return std::function<void()>([result = classify(received), shared] { (*shared)(result); });
    });
}

} // namespace ServiceHttp
