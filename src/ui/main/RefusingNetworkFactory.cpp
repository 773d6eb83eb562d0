#include "RefusingNetworkFactory.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace {

// A reply that has failed before anyone reads it. Its signals come on the next turn of the event
// loop, as a real failure's do, so that callers have connected to them.
class RefusedReply : public QNetworkReply {
public:
    RefusedReply(QNetworkAccessManager::Operation operation, const QNetworkRequest& request,
                 QObject* parent)
        : QNetworkReply(parent) {
        setOperation(operation);
        setRequest(request);
        setUrl(request.url());
        setError(ContentAccessDenied, QStringLiteral("screens load only bundled resources"));
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setFinished(true);
        QTimer::singleShot(0, this, [this] {
            emit errorOccurred(ContentAccessDenied);
            emit finished();
        });
    }

    void abort() override {}

protected:
    qint64 readData(char*, qint64) override { return -1; }
};

class RefusingNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request,
                                 QIODevice*) override {
        // A refusal means a screen asked for something outside the app, which is a fault: say so,
        // without a query or credentials the URL may carry.
        qWarning("refused a network request from a screen: %s",
                 qPrintable(request.url().toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery |
                                                          QUrl::RemoveFragment)));
        return new RefusedReply(operation, request, this);
    }
};

} // namespace

QNetworkAccessManager* RefusingNetworkFactory::create(QObject* parent) {
    return new RefusingNetworkAccessManager(parent);
}
