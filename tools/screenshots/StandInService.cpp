#include "StandInService.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QRegularExpression>

namespace {

constexpr int startTimeoutMs = 30000;
constexpr int requestTimeoutMs = 15000;

} // namespace

StandInService::StandInService(const QUrl& origin) : origin_(origin) {
    network_.setProxy(QNetworkProxy::NoProxy);
}

StandInService::StandInService(const QString& program) : process_(std::make_unique<QProcess>()) {
    network_.setProxy(QNetworkProxy::NoProxy);
    process_->setProgram(program);
    // Port 0 lets the system pick a free port, so the real one has to be read back from the
    // program's output.
    process_->setArguments(
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataDir_.path()});
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start();
    if (!process_->waitForStarted(startTimeoutMs)) {
        error_ = QStringLiteral("cannot start %1: %2").arg(program, process_->errorString());
        return;
    }
    static const QRegularExpression listening(
        QStringLiteral("listening on (http://127\\.0\\.0\\.1:\\d+)"));
    // canReadLine() keeps the loop going for lines already buffered when no new data comes, and a
    // partial line waits for its rest. The timeout applies to each wait, not to the whole start.
    while (process_->waitForReadyRead(startTimeoutMs) || process_->canReadLine()) {
        if (!process_->canReadLine()) {
            continue;
        }
        const auto match = listening.match(QString::fromUtf8(process_->readLine()));
        if (match.hasMatch()) {
            origin_ = QUrl(match.captured(1));
            return;
        }
    }
    error_ = QStringLiteral("%1 did not start listening").arg(program);
}

StandInService::~StandInService() {
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
}

QString StandInService::token() {
    const auto answer =
        control("POST", QStringLiteral("/__dev/token"),
                {{QStringLiteral("email"), QStringLiteral("juno.whitlock@example.net")}});
    return answer ? answer->value(QStringLiteral("token")).toString() : QString();
}

bool StandInService::fault(const QJsonObject& fault) {
    return control("POST", QStringLiteral("/__dev/fault"), fault).has_value();
}

bool StandInService::setSwitches(const QJsonObject& switches) {
    return control("POST", QStringLiteral("/__dev/switch"), switches).has_value();
}

bool StandInService::reset() {
    return control("POST", QStringLiteral("/__dev/reset")).has_value();
}

std::optional<QJsonObject> StandInService::control(const QByteArray& method, const QString& path,
                                                   const QJsonObject& body) {
    QUrl url = origin_;
    url.setPath(path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    request.setTransferTimeout(requestTimeoutMs);
    QNetworkReply* reply = network_.sendCustomRequest(
        request, method, QJsonDocument(body).toJson(QJsonDocument::Compact));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        error_ = reply->errorString();
        return std::nullopt;
    }
    // A body that is not a JSON object gives an empty object here, which still counts as an
    // answer.
    return QJsonDocument::fromJson(reply->readAll()).object();
}
