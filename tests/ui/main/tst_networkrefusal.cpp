#include "OrluneScreens.h"
#include "RefusingNetworkFactory.h"

#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QQuickView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>
#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Scenes that ask the engine for something on the network at `root.remote`.
const QByteArray imageScene = R"(
    Image { source: root.remote + "/hostile.png" })";

const QByteArray richTextScene = R"(
    Text {
        width: 200
        textFormat: Text.RichText
        text: "<b>x</b><img src='" + root.remote + "/hostile.png'>"
    })";

const QByteArray remoteComponentScene = R"(
    Loader { source: root.remote + "/Remote.qml" })";

const QByteArray scriptRequestScene = R"(
    Item {
        Component.onCompleted: {
            const request = new XMLHttpRequest();
            request.open("GET", root.remote + "/beacon");
            request.send();
        }
    })";

// The refusals logged so far; the engine asks from threads of its own.
QMutex refusalsLock;
QStringList refusals;
QtMessageHandler testHandler = nullptr;

void collectRefusals(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    static const QString prefix = QStringLiteral("refused a network request from a screen: ");
    if (message.startsWith(prefix)) {
        const QMutexLocker locker(&refusalsLock);
        refusals << message.mid(prefix.size());
        return;
    }
    testHandler(type, context, message);
}

bool refused(const QString& url) {
    const QMutexLocker locker(&refusalsLock);
    return refusals.contains(url);
}

} // namespace

// The app's QML engines reach no network: whatever URL a screen is handed, nothing connects to
// the loopback server that stands in for a tracker.
class NetworkRefusalTest : public QObject {
    Q_OBJECT

private:
    QTcpServer server_;
    QTemporaryDir dir_;
    int connections_ = 0;
    QStringList paths_; // the paths asked for, in order

    QString url(const QString& path) const {
        return u"http://127.0.0.1:%1%2"_s.arg(server_.serverPort()).arg(path);
    }

private slots:
    void initTestCase() {
        testHandler = qInstallMessageHandler(collectRefusals);
        QVERIFY(server_.listen(QHostAddress::LocalHost));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                ++connections_;
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->canReadLine()) {
                        return;
                    }
                    // "GET /path HTTP/1.1"
                    paths_ << QString::fromLatin1(socket->readLine().split(' ').value(1));
                    socket->close();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    void init() {
        connections_ = 0;
        paths_.clear();
    }

    void cleanupTestCase() { qInstallMessageHandler(testHandler); }

    void managerRefusesEveryRequest_data() {
        QTest::addColumn<QByteArray>("verb");
        QTest::addColumn<QString>("scheme");
        QTest::newRow("GET") << "GET"_ba << u"http"_s;
        QTest::newRow("POST") << "POST"_ba << u"http"_s;
        QTest::newRow("HEAD") << "HEAD"_ba << u"http"_s;
        QTest::newRow("https") << "GET"_ba << u"https"_s;
    }

    void managerRefusesEveryRequest() {
        QFETCH(QByteArray, verb);
        QFETCH(QString, scheme);
        RefusingNetworkFactory factory;
        std::unique_ptr<QNetworkAccessManager> manager(factory.create(nullptr));
        const QString where =
            u"%1://127.0.0.1:%2/pixel.png"_s.arg(scheme).arg(server_.serverPort());
        QUrl requested(where + u"?reader=juno"_s);
        requested.setUserInfo(u"juno:secret"_s);
        QNetworkReply* reply =
            manager->sendCustomRequest(QNetworkRequest(requested), verb, "body"_ba);
        QSignalSpy finished(reply, &QNetworkReply::finished);
        QSignalSpy managerFinished(manager.get(), &QNetworkAccessManager::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(reply->error(), QNetworkReply::ContentAccessDenied);
        QCOMPARE(reply->readAll(), QByteArray());
        QCOMPARE(managerFinished.size(), 1);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(connections_, 0);
        // The log names the URL without its credentials or query.
        QVERIFY(refused(where));
    }

    // Each scene asks for a URL on the server: without the refusing manager it does reach the
    // server (so the check sees a fetch when there is one), with it the request is refused and
    // nothing connects. The two runs use different URLs, so that no cache answers the second.
    void screensFetchNothing_data() {
        QTest::addColumn<QByteArray>("scene");
        QTest::addColumn<QString>("path");
        QTest::newRow("image") << imageScene << u"/hostile.png"_s;
        QTest::newRow("image in rich text") << richTextScene << u"/hostile.png"_s;
        QTest::newRow("remote component") << remoteComponentScene << u"/Remote.qml"_s;
        QTest::newRow("request from a script") << scriptRequestScene << u"/beacon"_s;
    }

    // Whether an item of the scene (a Loader or an Image) is still loading its source.
    static bool stillLoading(QObject* root) {
        constexpr int loading = 2; // Loader.Loading and Image.Loading
        const QList<QObject*> all = root->findChildren<QObject*>();
        return std::any_of(all.begin(), all.end(), [](const QObject* object) {
            const QVariant status = object->property("status");
            return status.isValid() && status.toInt() == loading;
        });
    }

    void screensFetchNothing() {
        QFETCH(QByteArray, scene);
        QFETCH(QString, path);
        QFile file(dir_.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".qml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem {\n    id: root\n    width: 200; height: 200\n"
                   "    required property string remote\n" +
                   scene + "\n}\n");
        file.close();
        const auto show = [&file](QQuickView& view, const QString& remote) {
            view.setInitialProperties({{u"remote"_s, remote}});
            view.setSource(QUrl::fromLocalFile(file.fileName()));
            QVERIFY2(view.status() == QQuickView::Ready,
                     qPrintable(view.errors().value(0).toString()));
            view.show();
            QVERIFY(QTest::qWaitForWindowExposed(&view));
        };

        {
            QQuickView view;
            show(view, url(u"/unprepared"_s));
            QTRY_VERIFY(paths_.contains(u"/unprepared"_s + path));
            // A loader or image torn down mid-load leaves Qt's half-loaded data behind, which
            // the leak check would report: let whatever was asked for finish first.
            QTRY_VERIFY(!stillLoading(view.rootObject()));
        }
        QQuickView view;
        OrluneScreens::prepareEngine(view.engine());
        show(view, url(u"/prepared"_s));
        QTRY_VERIFY(refused(url(u"/prepared"_s + path)));
        for (const QString& asked : std::as_const(paths_)) {
            QVERIFY2(asked.startsWith(u"/unprepared"_s), qPrintable(asked));
        }
    }
};

QTEST_MAIN(NetworkRefusalTest)
#include "tst_networkrefusal.moc"
