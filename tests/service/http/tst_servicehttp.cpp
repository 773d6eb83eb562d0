#include "DevService.h"
#include "ServiceHttp.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <atomic>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class ServiceHttpTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DevService> service_;

private slots:
    void initTestCase() {
        service_ = std::make_unique<DevService>();
        QVERIFY(service_->isRunning());
    }

    // A large answer is read on a worker while the main thread carries on; an answer that
    // finishes while it is read still reaches its caller after it, and both on the main thread.
    // The small request goes out only once the large answer is being read, and that reading
    // holds on until the small answer has arrived, so the order of events is fixed.
    void largeAnswersReadOffTheMainThreadInOrder() {
        const QString large = u"{\"text\":\""_s + QString(2 << 20, u'x') + u"\"}"_s;
        service_->fault(u"GET"_s, u"/large"_s, 200, u"application/json"_s, large);
        service_->fault(u"GET"_s, u"/small"_s, 200, u"application/json"_s, uR"({"n":1})"_s);

        QThread* const mainThread = QThread::currentThread();
        struct Read {
            qsizetype size = 0;
            bool onMainThread = false;
        };
        std::atomic<bool> largeBeingRead = false;
        QSemaphore smallArrived;
        const ServiceHttp::Classify<Read> classify = [&](const ServiceHttp::Received& r) {
            const bool onMain = QThread::currentThread() == mainThread;
            if (onMain) {
                smallArrived.release();
            } else {
                largeBeingRead = true;
                smallArrived.tryAcquire(1, 20000);
            }
            return Read{r.body.size(), onMain};
        };
        QList<Read> read;
        QList<bool> deliveredOnMain;
        const std::function<void(const Read&)> deliver = [&](const Read& r) {
            read.append(r);
            deliveredOnMain.append(QThread::currentThread() == mainThread);
        };
        const auto outgoing = [this](const QString& path) {
            return ServiceHttp::Outgoing{.url = service_->url(path),
                                         .method = "GET",
                                         .timeout = 15s,
                                         .bearerToken = {},
                                         .body = std::nullopt};
        };
        ServiceHttp::send(outgoing(u"/large"_s), classify, deliver);
        QVERIFY(read.isEmpty());
        QVERIFY(QTest::qWaitFor([&] { return largeBeingRead.load(); }, 20000));
        ServiceHttp::send(outgoing(u"/small"_s), classify, deliver);

        QVERIFY(QTest::qWaitFor([&] { return read.size() == 2; }, 30000));
        QCOMPARE(read.at(0).size, large.size());
        QVERIFY(!read.at(0).onMainThread);
        QCOMPARE(read.at(1).size, 7);
        QVERIFY(read.at(1).onMainThread);
        QCOMPARE(deliveredOnMain, (QList<bool>{true, true}));
    }
};

QTEST_GUILESS_MAIN(ServiceHttpTest)
#include "tst_servicehttp.moc"
