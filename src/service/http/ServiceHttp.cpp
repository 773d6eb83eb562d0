#include "ServiceHttp.h"

#include "BackgroundJobs.h"
#include "McpRunner.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <deque>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Bodies above this are parsed on a worker thread; below it parsing takes well under a
// millisecond and is not worth the hop.
constexpr qsizetype largeBody = 64 * 1024;

QNetworkAccessManager* manager() {
    static QPointer<QNetworkAccessManager> instance;
    if (instance.isNull()) {
        instance = new QNetworkAccessManager(QCoreApplication::instance());
    }
    return instance;
}

bool isSuccess(std::optional<int> status) {
    return status && *status >= 200 && *status <= 299;
}

// Why the app ended a transfer itself.
enum class Stop { none, deadline, tooLarge };

// A finished exchange waiting for its turn to be delivered.
struct Slot {
    bool ready = false;
    std::function<void()> deliver;
};

// Exchanges in the order they finished. A large body parsed on a worker holds back the answers
// that finished after it, so that no caller sees its answers overtake each other.
std::deque<std::shared_ptr<Slot>>& pending() {
    static std::deque<std::shared_ptr<Slot>> queue;
    return queue;
}

void deliverReady() {
    std::deque<std::shared_ptr<Slot>>& queue = pending();
    while (!queue.empty() && queue.front()->ready) {
        const std::function<void()> deliver = std::move(queue.front()->deliver);
        queue.pop_front();
        deliver();
    }
}

// Whether a reply that Qt flagged as failed still carries an answer to classify by its status.
bool answeredDespiteError(QNetworkReply* reply, std::optional<int> status) {
    if (!status) {
        return false;
    }
    // Qt flags 4xx and 5xx answers as errors too (a 407 as a proxy's); they are answers even
    // when their body was lost.
    if (*status >= 400) {
        return true;
    }
    // A redirect Qt would not follow (no or a bad Location) is the 3xx answer itself; a
    // connection that broke is not.
    return *status >= 300 && reply->error() >= QNetworkReply::ContentAccessDenied;
}

const QString cutOff = u"the service's answer was cut off"_s;

QString failureText(QNetworkReply* reply, bool hasStatus) {
    // The answer had begun when the connection went.
    if (hasStatus && reply->error() == QNetworkReply::RemoteHostClosedError) {
        return cutOff;
    }
    switch (reply->error()) {
    // The app never cancels a request itself except through its own limits, which are marked;
    // a cancelled transfer is Qt's idle timeout.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return u"the request timed out"_s;
    default:
        break;
    }
    // An answer arrived, but its body could not be decoded (a corrupt compressed body, or one
    // that inflates far beyond its size): an empty success would hide that.
    if (hasStatus && reply->error() >= QNetworkReply::ContentAccessDenied) {
        return u"the service's answer could not be read"_s;
    }
    return reply->errorString();
}

ServiceHttp::Received copyOf(QNetworkReply* reply, Stop stop) {
    ServiceHttp::Received received;
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (code.isValid()) {
        received.status = code.toInt();
    }
    received.contentType = reply->rawHeader("Content-Type");
    if (stop == Stop::tooLarge) {
        received.failure = u"the service's answer is too large"_s;
    } else if (stop == Stop::deadline) {
        received.failure = u"the request timed out"_s;
    } else if (reply->error() != QNetworkReply::NoError &&
               !answeredDespiteError(reply, received.status)) {
        received.failure = failureText(reply, received.status.has_value());
    } else {
        received.body = reply->readAll();
        // Qt 6.4 sometimes finishes an answer whose connection broke early as if it were whole.
        // A declared length (which Qt drops when it decodes a compressed body) tells how much
        // should have come.
        bool declared = false;
        const qint64 length = reply->rawHeader("Content-Length").toLongLong(&declared);
        if (declared && received.body.size() < length && isSuccess(received.status)) {
            received.failure = cutOff;
            received.body.clear();
        }
        received.endUnchecked = !declared;
    }
    return received;
}

// Without a declared length (a chunked or compressed body, or one the close ends) nothing tells
// whether the last chunk or the end of the compressed stream came; the body's own end is the sign
// left. A successful JSON answer whose document is missing or stops short is taken as cut off:
// every answer of the service is one JSON document. (A document that came whole, with only the
// final empty chunk missing, is read: nothing of it was lost.)
ServiceHttp::Received checkedEnd(const ServiceHttp::Received& received) {
    if (received.failure || !received.endUnchecked || !isSuccess(received.status) ||
        received.status == 204 || !ServiceHttp::isJsonMediaType(received.contentType)) {
        return received;
    }
    QJsonParseError error{};
    QJsonDocument::fromJson(received.body, &error);
    if (!received.body.isEmpty() && error.error == QJsonParseError::NoError) {
        return received;
    }
    ServiceHttp::Received cut = received;
    cut.failure = cutOff;
    cut.body.clear();
    return cut;
}

// Ends the transfer for `why` unless it is already over or was ended for another reason.
void stopTransfer(QNetworkReply* reply, Stop& stop, Stop why) {
    if (stop == Stop::none && !reply->isFinished()) {
        stop = why;
        reply->abort();
    }
}

} // namespace

namespace ServiceHttp {

QString userAgent() {
#ifdef Q_OS_MACOS
    const QLatin1StringView platform(" (Macintosh; macOS)");
#else
    const QLatin1StringView platform(" (Linux)");
#endif
    return QLatin1StringView("Orlune/") + McpRunner::packageVersion() + platform;
}

bool isJsonMediaType(QByteArrayView contentType) {
    const qsizetype parameters = contentType.indexOf(';');
    const QByteArrayView type = parameters < 0 ? contentType : contentType.first(parameters);
    return type.trimmed().compare("application/json", Qt::CaseInsensitive) == 0;
}

bool isValidToken(const QString& token) {
    return !token.isEmpty() && std::all_of(token.cbegin(), token.cend(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7f;
    });
}

namespace detail {

void send(const Outgoing& outgoing, Work work) {
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    Q_ASSERT(outgoing.bearerToken.isEmpty() || isValidToken(outgoing.bearerToken));

    QNetworkRequest request(outgoing.url);
    request.setTransferTimeout(int(outgoing.timeout.count()));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    if (!outgoing.bearerToken.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + outgoing.bearerToken.toLatin1());
    }
    // Headers are copied onto a redirected request; the token must never reach another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::SameOriginRedirectPolicy);

    QNetworkReply* reply = nullptr;
    if (outgoing.body) {
        reply = manager()->sendCustomRequest(request, outgoing.method, *outgoing.body);
    } else {
        reply = manager()->sendCustomRequest(request, outgoing.method);
    }

    auto stop = std::make_shared<Stop>(Stop::none);
    // The idle timeout never fires while bytes trickle in; this ends a slow drip. The timer goes
    // with the reply, so a finished request leaves nothing behind to wake the app later.
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply,
                     [reply, stop] { stopTransfer(reply, *stop, Stop::deadline); });
    deadline->start(outgoing.timeout * 2);
    // Announced lengths are checked before the body comes; the bytes held so far (decoded) as
    // they come, for answers that announce nothing or lie.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, stop] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > maxAnswerBytes) {
            stopTransfer(reply, *stop, Stop::tooLarge);
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, stop] {
        if (reply->bytesAvailable() > maxAnswerBytes) {
            stopTransfer(reply, *stop, Stop::tooLarge);
        }
    });
    // Queued, so that the caller's completion never runs inside the call that sent the request.
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [reply, stop, work = std::move(work)] {
            auto slot = std::make_shared<Slot>();
            pending().push_back(slot);
            const Received received = copyOf(reply, *stop);
            reply->deleteLater();
            const auto ready = [slot](std::function<void()> deliver) {
                slot->deliver = std::move(deliver);
                slot->ready = true;
                deliverReady();
            };
            if (received.body.size() <= largeBody) {
                ready(work(checkedEnd(received)));
                return;
            }
            BackgroundJobs::run(
                QCoreApplication::instance(), BackgroundJobs::Priority::userInitiated,
                [work, received] { return work(checkedEnd(received)); }, ready);
        },
        Qt::QueuedConnection);
}

} // namespace detail

} // namespace ServiceHttp
