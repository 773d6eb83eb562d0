#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

class QProcess;

// The stand-in web service (orlune-dev-service) for one test: the constructor starts the real
// program on a free loopback port with an empty temporary data folder and waits until it
// listens; the destructor stops it. Every call blocks on a local event loop, so a test slot can
// use it directly. A failed start or control call is reported as a test failure.
class DevService {
public:
    DevService();
    // Runs on the given data folder instead of a fresh one (to see what the service keeps there).
    explicit DevService(const QString& dataDir);
    ~DevService();
    DevService(const DevService&) = delete;
    DevService& operator=(const DevService&) = delete;

    // Whether the service started; a test should stop when it did not.
    bool isRunning() const;

    // http://127.0.0.1:<port>, without a path.
    QUrl origin() const;
    QUrl url(const QString& path) const;

    // Scripts the next `times` answers to method + path (path without query): the status, the
    // Content-Type, the raw body (empty: no body), answered after delayMs. Scripted answers replace
    // the real ones, also on the sign-in endpoints and before the token check.
    void fault(const QString& method, const QString& path, int status, const QString& contentType,
               const QString& body, int delayMs = 0, int times = 1);
    // Answers the next `times` requests to method + path as usual, but only after delayMs.
    void delay(const QString& method, const QString& path, int delayMs, int times = 1);

    // Every request the service received outside the control endpoints, oldest first:
    // {"method", "path" (decoded), "raw_path", "query" (object of decoded items),
    //  "headers" (object, lower-case names), "body" (raw text)}.
    QJsonArray requests();
    // The last sign-in code issued for the address; empty when none was.
    QString codeFor(const QString& email);
    // A session token that the service accepts on the data endpoints, issued without recording
    // any request. A negative lifetime gives a token that has already expired.
    QString token(const QString& email = QStringLiteral("juno.whitlock@example.net"),
                  qint64 lifetimeSeconds = 30 * 24 * 60 * 60);
    // Service switches, merged into the current ones: "schema_ready", "empty_deck", "compiling",
    // "compile_polls", "slow_ms", "onboarding_complete", "empty_today", "imessage_connected",
    // "anchor_facets", "compass_proposal", "hostile_text", "first_compile" and "errors"
    // ({"METHOD /route": {"status": n, "error": text}}, routes with "{id}" for a moment id).
    void setSwitches(const QJsonObject& switches);
    // Clears faults, recorded requests and codes; restores the sample account and switches.
    void reset();

    // One request with the service's answer, for tests of the service itself.
    struct Answer {
        int status = 0; // 0 when no HTTP answer came (connection refused, timed out)
        QByteArray contentType;
        QByteArray body;
        QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    };
    Answer send(const QByteArray& method, const QString& pathAndQuery, const QByteArray& body = {},
                const QByteArray& bearerToken = {}, int timeoutMs = 15000);

    // Everything the service printed on its console so far.
    QString console();

private:
    void start(const QString& dataDir);
    QJsonDocument control(const QByteArray& method, const QString& path,
                          const QJsonObject& body = {});

    QTemporaryDir dataDir_;
    std::unique_ptr<QProcess> process_;
    QNetworkAccessManager network_;
    QByteArray console_;
    QUrl origin_;
};
