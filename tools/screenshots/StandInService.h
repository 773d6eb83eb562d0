#pragma once

#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>
#include <optional>

// The stand-in web service the screenshots are taken against: one already running at an origin,
// or a fresh orlune-dev-service on a free loopback port that lives as long as this object. Every
// call blocks on a local event loop.
class StandInService {
public:
    // Attaches to a running stand-in.
    explicit StandInService(const QUrl& origin);
    // Starts the given orlune-dev-service program.
    explicit StandInService(const QString& program);
    ~StandInService();
    StandInService(const StandInService&) = delete;
    StandInService& operator=(const StandInService&) = delete;

    // Empty when the service could not be started or reached; error() says why.
    QUrl origin() const { return origin_; }
    QString error() const { return error_; }

    // A session token the stand-in accepts; empty on failure.
    QString token();
    // Scripts the next answer to method + path (see the stand-in's /__dev/fault).
    bool fault(const QJsonObject& fault);
    // Merges the stand-in's switches ("compiling", "empty_deck", "slow_ms", ...; see its
    // /__dev/switch); false when it refuses one.
    bool setSwitches(const QJsonObject& switches);
    bool reset();

private:
    std::optional<QJsonObject> control(const QByteArray& method, const QString& path,
                                       const QJsonObject& body = {});

    QUrl origin_;
    QString error_;
    QTemporaryDir dataDir_;
    std::unique_ptr<QProcess> process_;
    QNetworkAccessManager network_;
};
