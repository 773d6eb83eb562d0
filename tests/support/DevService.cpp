/*
 * Runs the service program as a child process and talks to it over HTTP. start() launches it,
 * learns its address from the first line it prints and stores that in origin_, on which url() and
 * then send() build. send() turns an asynchronous request into a blocking one. control() adds JSON
 * handling and reports a status other than 200 as a test failure; the methods that script the
 * service go through it. Lines read from the program's standard output gather in console_.
 */
#include "DevService.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>
#include <csignal>
#include <sys/prctl.h>

namespace {

// The service is built with the sanitizers, which make its start slow on a busy machine.
constexpr int startTimeoutMs = 30000;

} // namespace

DevService::DevService() : process_(std::make_unique<QProcess>()) {
    // On failure this returns from the constructor before start(), so origin_ stays empty and
    // isRunning() answers false.
    QVERIFY2(dataDir_.isValid(), "cannot create a data folder for the service");
    start(dataDir_.path());
}

DevService::DevService(const QString& dataDir) : process_(std::make_unique<QProcess>()) {
    start(dataDir);
}

// Sets origin_ only on success. QFAIL leaves this function but not the test slot that is
// constructing the object, which is why a slot has to ask isRunning() before it goes on.
void DevService::start(const QString& dataDir) {
    // Keeps a proxy configured on the machine from receiving the loopback requests.
    network_.setProxy(QNetworkProxy::NoProxy);
    process_->setProgram(QStringLiteral(ORLUNE_DEV_SERVICE_PATH));
    process_->setArguments(
        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataDir});
    // The service's own diagnostics (sanitizer reports included) belong in the test's output.
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A test that crashes must not leave the service running.
    process_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    process_->start();
    if (!process_->waitForStarted(startTimeoutMs)) {
        QFAIL(
            qPrintable(QStringLiteral("cannot start the dev service: ") + process_->errorString()));
    }

    static const QRegularExpression listening(
        QStringLiteral("^orlune-dev-service listening on (http://127\\.0\\.0\\.1:\\d+)$"));
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < startTimeoutMs) {
        // Output is looked at before the process state, so a line printed just before an exit is
        // still reported. Any first line but the expected one fails at once and does not use up
        // the timeout.
        if (process_->canReadLine()) {
            const QByteArray line = process_->readLine();
            console_ += line;
            const auto match = listening.match(QString::fromUtf8(line).trimmed());
            if (match.hasMatch()) {
                origin_ = QUrl(match.captured(1));
                return;
            }
            QFAIL(qPrintable(QStringLiteral("unexpected first line from the dev service: ") +
                             QString::fromUtf8(line)));
        }
        if (process_->state() != QProcess::Running) {
            QFAIL("the dev service exited before it listened");
        }
        // Returns early when output arrives; the short limit lets the loop notice an exit or the
        // deadline.
        process_->waitForReadyRead(100);
    }
    QFAIL("the dev service did not start listening in time");
}

DevService::~DevService() {
    // Asks politely first, then kills, waiting up to five seconds each time. The process has to be
    // gone before the members are destroyed, since dataDir_ then removes the temporary folder it
    // may be writing to.
    if (process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000)) {
            process_->kill();
            process_->waitForFinished(5000);
        }
    }
}

bool DevService::isRunning() const {
    return origin_.isValid() && process_->state() == QProcess::Running;
}

QUrl DevService::origin() const {
    return origin_;
}

// Plain concatenation: the path must start with a slash and may carry a query, whose values the
// caller has to encode.
QUrl DevService::url(const QString& path) const {
    return QUrl(origin_.toString() + path);
}

DevService::Answer DevService::send(const QByteArray& method, const QString& pathAndQuery,
                                    const QByteArray& body, const QByteArray& bearerToken,
                                    int timeoutMs) {
    QNetworkRequest request(url(pathAndQuery));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    if (!bearerToken.isEmpty()) {
        request.setRawHeader("Authorization", "Bearer " + bearerToken);
    }
    // A timeout aborts the reply, which also emits finished, so the loop below ends even if the
    // service stays silent.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network_.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A quit() that comes before exec() has no effect, so entering the loop for a finished reply
    // would wait forever.
    if (!reply->isFinished()) {
        loop.exec();
    }
    Answer answer;
    // Without an HTTP answer the attribute is missing and toInt() gives 0.
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.contentType = reply->rawHeader("Content-Type");
    // An aborted reply is already closed and cannot be read.
    if (reply->isOpen()) {
        answer.body = reply->readAll();
    }
    reply->deleteLater();
    return answer;
}

QJsonDocument DevService::control(const QByteArray& method, const QString& path,
                                  const QJsonObject& body) {
    const Answer answer =
        send(method, path,
             method == "POST" ? QJsonDocument(body).toJson(QJsonDocument::Compact) : QByteArray());
    // qFail() marks the test as failed but does not leave the calling slot. The empty document
    // then gives callers an empty array or string.
    if (answer.status != 200) {
        QTest::qFail(qPrintable(QStringLiteral("dev service %1 %2 answered %3: %4")
                                    .arg(QString::fromLatin1(method), path)
                                    .arg(answer.status)
                                    .arg(QString::fromUtf8(answer.body))),
                     __FILE__, __LINE__);
        return {};
    }
    return QJsonDocument::fromJson(answer.body);
}

void DevService::fault(const QString& method, const QString& path, int status,
                       const QString& contentType, const QString& body, int delayMs, int times) {
    QJsonObject description{{QStringLiteral("method"), method},
                            {QStringLiteral("path"), path},
                            {QStringLiteral("status"), status},
                            {QStringLiteral("delay_ms"), delayMs},
                            {QStringLiteral("times"), times}};
    // An empty type or body is left out of the description, not sent as an empty string.
    if (!contentType.isEmpty()) {
        description.insert(QStringLiteral("content_type"), contentType);
    }
    if (!body.isEmpty()) {
        description.insert(QStringLiteral("body"), body);
    }
    control("POST", QStringLiteral("/__dev/fault"), description);
}

void DevService::delay(const QString& method, const QString& path, int delayMs, int times) {
    control("POST", QStringLiteral("/__dev/fault"),
            {{QStringLiteral("method"), method},
             {QStringLiteral("path"), path},
             {QStringLiteral("delay_ms"), delayMs},
             {QStringLiteral("times"), times}});
}

QJsonArray DevService::requests() {
    return control("GET", QStringLiteral("/__dev/requests")).array();
}

QString DevService::codeFor(const QString& email) {
    const Answer answer = send("GET", QStringLiteral("/__dev/code?email=") +
                                          QString::fromLatin1(QUrl::toPercentEncoding(email)));
    return answer.status == 200 ? answer.object().value(QStringLiteral("code")).toString()
                                : QString();
}

QString DevService::token(const QString& email, qint64 lifetimeSeconds) {
    return control(
               "POST", QStringLiteral("/__dev/token"),
               {{QStringLiteral("email"), email}, {QStringLiteral("expires_in"), lifetimeSeconds}})
        .object()
        .value(QStringLiteral("token"))
        .toString();
}

void DevService::setSwitches(const QJsonObject& switches) {
    control("POST", QStringLiteral("/__dev/switch"), switches);
}

void DevService::reset() {
    control("POST", QStringLiteral("/__dev/reset"));
}

QString DevService::console() {
    // Keeps collecting until 20 ms pass without new output. Standard error is forwarded to the
    // test's own output and does not appear here.
    while (process_->waitForReadyRead(20)) {
    }
    console_ += process_->readAllStandardOutput();
    return QString::fromUtf8(console_);
}
