#include "DevService.h"
#include "RawHttpServer.h"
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

    // An answer cut short by a closed connection is a failure, never a body taken as whole.
    // Qt 6.4 finishes some of these without an error, so each answer is sent several times.
    void cutOffAnswers_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("body"); // empty: cut off every time

        const QByteArray object = R"({"n":1})";
        const QByteArray json = "Content-Type: application/json";
        const QByteArray chunked = "Transfer-Encoding: chunked";
        const auto head = [&](const QByteArrayList& more) {
            return RawHttpServer::head("200 OK", QByteArrayList{json} + more);
        };
        // Long enough that a cut-off compressed stream still inflates to part of it.
        const QByteArray text = "{\"text\":\"" + QByteArray(4000, 'x') + "\"}";
        // The "deflate" coding is a zlib stream: qCompress's output without its length prefix.
        const QByteArray deflated = qCompress(text).mid(4);
        const QByteArray deflate = "Content-Encoding: deflate";

        QTest::newRow("length kept") << head({RawHttpServer::contentLength(7)}) + object << object;
        QTest::newRow("shorter than its length")
            << head({RawHttpServer::contentLength(100)}) + object << QByteArray();
        QTest::newRow("chunked, with its last chunk")
            << head({chunked}) + "4\r\n{\"n\"\r\n3\r\n:1}\r\n0\r\n\r\n"
            << object;
        QTest::newRow("chunked, cut inside the document") << head({chunked}) + "4\r\n{\"n\"\r\n"
                                                          << QByteArray();
        QTest::newRow("chunked, cut inside a chunk")
            << head({chunked}) + "7\r\n{\"n\"" << QByteArray();
        QTest::newRow("chunked, cut before the first chunk") << head({chunked}) << QByteArray();
        QTest::newRow("ended by the close, cut inside the document")
            << head({}) + "{\"n\"" << QByteArray();
        QTest::newRow("compressed, whole")
            << head({deflate, RawHttpServer::contentLength(deflated.size())}) + deflated << text;
        QTest::newRow("compressed, shorter than its length")
            << head({deflate, RawHttpServer::contentLength(deflated.size())}) +
                   deflated.first(deflated.size() / 2)
            << QByteArray();
    }

    void cutOffAnswers() {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, body);
        RawHttpServer server;
        QVERIFY(server.listen());
        server.answer(answer);
        struct Seen {
            std::optional<QString> failure;
            QByteArray body;
        };
        const ServiceHttp::Classify<Seen> classify = [](const ServiceHttp::Received& r) {
            return Seen{r.failure, r.body};
        };
        for (int run = 0; run < 12; ++run) {
            std::optional<Seen> seen;
            ServiceHttp::send<Seen>({.url = server.origin(),
                                     .method = "GET",
                                     .timeout = 15s,
                                     .bearerToken = {},
                                     .body = std::nullopt},
                                    classify, [&seen](const Seen& s) { seen = s; });
            QVERIFY(QTest::qWaitFor([&] { return seen.has_value(); }, 15000));
            if (body.isEmpty()) {
                QCOMPARE(seen->failure.value_or(u"whole"_s), u"the service's answer was cut off"_s);
            } else {
                QCOMPARE(seen->failure.value_or(u"whole"_s), u"whole"_s);
                QCOMPARE(seen->body, body);
            }
        }
    }
};

QTEST_GUILESS_MAIN(ServiceHttpTest)
#include "tst_servicehttp.moc"
