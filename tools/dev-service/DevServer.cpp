#include "DevServer.h"

#include "JsonFile.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <memory>

namespace {

// Enough for any test and for hours of demo polling, without growing for ever.
constexpr qsizetype maxRecorded = 20000;

// The trailing slash counts: a request for /__dev alone is an ordinary one, so it is recorded and
// can be faulted. FaultScript::add() spells out the same prefix itself, so the two must change
// together.
const QString devPrefix = QStringLiteral("/__dev/");

// Routes, fault keys and the record compare methods as upper-case text. A verb outside the list
// becomes OTHER, which matches no route of the account.
QString methodName(QHttpServerRequest::Method method) {
    switch (method) {
    case QHttpServerRequest::Method::Get:
        return QStringLiteral("GET");
    case QHttpServerRequest::Method::Post:
        return QStringLiteral("POST");
    case QHttpServerRequest::Method::Put:
        return QStringLiteral("PUT");
    case QHttpServerRequest::Method::Delete:
        return QStringLiteral("DELETE");
    case QHttpServerRequest::Method::Patch:
        return QStringLiteral("PATCH");
    case QHttpServerRequest::Method::Head:
        return QStringLiteral("HEAD");
    case QHttpServerRequest::Method::Options:
        return QStringLiteral("OPTIONS");
    default:
        return QStringLiteral("OTHER");
    }
}

// Keeps both spellings of the path because they part ways once an id holds an escaped character:
// for /a%2Fb the raw path stays /a%2Fb, while the decoded one reads /a/b.
ServiceRequest copyOf(const QHttpServerRequest& request) {
    ServiceRequest copy;
    copy.method = methodName(request.method());
    copy.rawPath = request.url().path(QUrl::FullyEncoded);
    copy.path = request.url().path(QUrl::FullyDecoded);
    for (const auto& [key, value] : request.query().queryItems(QUrl::FullyDecoded)) {
        copy.query.append({key, value});
    }
    for (const auto& [name, value] : request.headers()) {
        // ServiceRequest::header() compares names exactly, so lowering them here is what makes
        // header lookups ignore case.
        copy.headers.append({name.toLower(), value});
    }
    copy.body = request.body();
    return copy;
}

const char* connectorsPage = "<!doctype html>\n<html><head><meta charset=\"utf-8\">"
                             "<title>orlune · connectors</title></head>\n<body>"
                             "<h1>connectors</h1><p>This local stand-in has no connectors to "
                             "set up. The sample account already holds iMessage, calendar and "
                             "graph data.</p></body></html>\n";

} // namespace

// auth_ is built from tokens_, so the header has to keep tokens_ declared before it: members are
// built in declaration order, not in the order written here.
DevServer::DevServer(const QString& dataDir, QObject* parent)
    : QAbstractHttpServer(parent), dataDir_(dataDir),
      tokens_(SessionTokens::loadOrCreateSecret(dataDir)), auth_(tokens_) {}

quint16 DevServer::start(quint16 port, QString* error) {
    if (!account_.load(dataDir_, error)) {
        return 0;
    }
    // Must follow load(), as both values are read from the loaded account and would be empty
    // before it.
    auth_.setAppleIdentity(account_.email(), account_.username());
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2")
                     .arg(port)
                     .arg(server->errorString());
        // The server has not been bound yet, so nothing else uses it; without the delete, each
        // failed start would leave one behind until the parent dies.
        delete server;
        return 0;
    }
    bind(server);
    // With port 0 the system picks the number, so it is read back from the socket. The account
    // needs it for the image address in the hostile text.
    account_.setOwnPort(server->serverPort());
    return server->serverPort();
}

// Returns true for every request, which tells the base class that it has been dealt with; unknown
// paths get their 404 from answer() or control().
bool DevServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
    const ServiceRequest copy = copyOf(request);
    ServiceReply reply;
    // Control calls skip both the record and the faults, so a test can list the requests without
    // adding to the list and can still reset when every data endpoint is scripted to fail.
    if (copy.path.startsWith(devPrefix)) {
        reply = control(copy);
    } else {
        if (recorded_.size() >= maxRecorded) {
            recorded_.removeFirst();
        }
        recorded_.append(copy.toJson());
        auto fault = faults_.take(copy.method, copy.path);
        // A fault may be scripted under either spelling of the path. The encoded one is tried only
        // when the decoded one found nothing, so a request uses up one fault at most.
        if (!fault && copy.rawPath != copy.path) {
            fault = faults_.take(copy.method, copy.rawPath);
        }
        // A fault with a status stands in for answer() altogether: no token is checked and the
        // account does not change. A fault that only delays lets the request take effect at once
        // and adds to the account's own delay, so slow_ms 200 and delay_ms 300 hold the reply back
        // for 500 ms.
        if (fault && fault->reply) {
            reply = *fault->reply;
        } else {
            reply = answer(copy);
            reply.delayMs += fault ? fault->delayMs : 0;
        }
    }
    send(makeResponder(request, socket), reply);
    return true;
}

void DevServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) {
    send(makeResponder(request, socket), ServiceReply::error(404, QStringLiteral("not found")));
}

ServiceReply DevServer::answer(const ServiceRequest& request) {
    if (request.path.startsWith(QLatin1String("/api/auth/"))) {
        return auth_.handle(request);
    }
    if (request.path.startsWith(QLatin1String("/api/me/")) ||
        request.path == QLatin1String("/api/capture")) {
        // The token is checked before the account looks at the path, so an unknown path under
        // /api/me/ gives 401 without a valid token and 404 with one.
        if (!authorized(request)) {
            return ServiceReply::error(401, QStringLiteral("unauthorized"));
        }
        return account_.handle(request);
    }
    if (request.path == QLatin1String("/connectors") && request.method == QLatin1String("GET")) {
        return {.contentType = "text/html; charset=utf-8", .body = connectorsPage};
    }
    return ServiceReply::error(404, QStringLiteral("not found"));
}

// The scheme must be spelled exactly "Bearer " with its space. A missing header reads as empty
// text and fails the same test.
bool DevServer::authorized(const ServiceRequest& request) const {
    const QByteArray header = request.header("authorization");
    static const QByteArray scheme = "Bearer ";
    if (!header.startsWith(scheme)) {
        return false;
    }
    return tokens_.verify(QString::fromLatin1(header.mid(scheme.size()))).has_value();
}

// Matches name and method together. A known name with the wrong method falls through every branch
// to the list at the end, which tells 405 from 404.
ServiceReply DevServer::control(const ServiceRequest& request) {
    const QString name = request.path.mid(devPrefix.size());
    const bool get = request.method == QLatin1String("GET");
    const bool post = request.method == QLatin1String("POST");
    const auto body = request.jsonBody();
    // Past this point the POST branches may dereference body without a test. Even reset, which
    // reads nothing from it, therefore needs at least {}, and a POST to an unknown name with a
    // broken body gets 400 rather than 404.
    if (post && !body) {
        return ServiceReply::error(400, QStringLiteral("the body must be a JSON object"));
    }
    const auto ok = [](QJsonObject extra = {}) {
        extra.insert(QStringLiteral("ok"), true);
        return ServiceReply::json(extra);
    };

    if (name == QLatin1String("requests") && get) {
        return ServiceReply::json(recorded_);
    }
    if (name == QLatin1String("fault") && post) {
        const QString problem = faults_.add(*body);
        return problem.isEmpty() ? ok() : ServiceReply::error(400, problem);
    }
    // Resetting the account also puts its switches back to their defaults. tokens_ is not touched.
    if (name == QLatin1String("reset") && post) {
        faults_.clear();
        recorded_ = {};
        auth_.clearCodes();
        account_.reset();
        return ok();
    }
    if (name == QLatin1String("code") && get) {
        const auto code = auth_.lastCode(request.queryValue(QStringLiteral("email")));
        if (!code) {
            return ServiceReply::error(404, QStringLiteral("no code was issued for that address"));
        }
        return ServiceReply::json(QJsonObject{{QStringLiteral("code"), *code}});
    }
    if (name == QLatin1String("switch") && post) {
        const QString problem = account_.setSwitches(*body);
        if (!problem.isEmpty()) {
            return ServiceReply::error(400, problem);
        }
        return ok({{QStringLiteral("switches"), account_.switches()}});
    }
    if (name == QLatin1String("token") && post) {
        const QJsonValue email = body->value(QStringLiteral("email"));
        const QJsonValue expiresIn = body->value(QStringLiteral("expires_in"));
        // A missing expires_in means the default lifetime, while one that is present but not an
        // integer leaves lifetime empty and is refused below.
        const auto lifetime = expiresIn.isUndefined() ? std::optional(SessionTokens::monthSeconds)
                                                      : JsonFile::integralValue(expiresIn);
        if (!email.isString() || email.toString().isEmpty() || !lifetime) {
            return ServiceReply::error(
                400, QStringLiteral("needs \"email\" and optionally integer \"expires_in\""));
        }
        return ServiceReply::json(
            QJsonObject{{QStringLiteral("token"), tokens_.issue(email.toString(), *lifetime)}});
    }
    // Has to name every branch above: an endpoint left out here would answer a wrong method with
    // 404 instead of 405.
    const bool known =
        QStringList{QStringLiteral("requests"), QStringLiteral("fault"),  QStringLiteral("reset"),
                    QStringLiteral("code"),     QStringLiteral("switch"), QStringLiteral("token")}
            .contains(name);
    return known ? ServiceReply::error(405, QStringLiteral("method not allowed"))
                 : ServiceReply::error(404, QStringLiteral("not found"));
}

// Writes at once when there is no delay and otherwise leaves the write to a timer, so the event
// loop goes on serving other requests meanwhile.
void DevServer::send(QHttpServerResponder&& responder, const ServiceReply& reply) {
    const auto write = [](QHttpServerResponder& to, const ServiceReply& what) {
        to.write(what.body, what.contentType,
                 static_cast<QHttpServerResponder::StatusCode>(what.status));
    };
    if (reply.delayMs <= 0) {
        write(responder, reply);
        return;
    }
    // The client may give up and close the connection before the delay ends; the socket is then
    // gone and the answer is dropped.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    // QPointer turns null when the socket is destroyed, which a plain pointer would not show. The
    // responder itself can be moved but not copied, hence the shared pointer that the callback
    // holds.
    QPointer<QTcpSocket> socket = held->socket();
    // Passing this as the context drops the pending callback if the server is destroyed first.
    QTimer::singleShot(reply.delayMs, this, [held, socket, reply, write] {
        if (socket && socket->state() == QAbstractSocket::ConnectedState) {
            write(*held, reply);
        }
    });
}
