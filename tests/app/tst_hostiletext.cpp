// The main window's screens against the stand-in service with its hostile-text sample: every text
// that holds markup is drawn as plain text, and nothing is fetched from the URLs in it.
#include "AppScreens.h"
#include "NativeThreadView.h"
#include "OrluneAppViewModel.h"
#include "QuickItems.h"
#include "SignedInService.h"
#include "ThreadWindowController.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQuickTest/quicktest.h>
#include <QtTest>

using namespace Qt::StringLiterals;

class HostileTextTest : public QObject {
    Q_OBJECT

private:
    std::optional<SignedInService> signedIn_;
    std::unique_ptr<ThreadWindowController> controller_;
    QQuickWindow* window_ = nullptr;

    // The sample's text for a field, as the service sends it.
    QString hostile(const QString& field) {
        return u"\u0301<b>"_s + field + u"</b> <img src=\"http://127.0.0.1:"_s +
               QString::number(signedIn_->service().origin().port()) +
               u"/hostile.png\"> &lt;i&gt; &amp; &copy; "_s + QString(300, u'm') +
               u" \u202Eright to left"_s;
    }

    // Every text and editor item below `root`.
    static void collectTexts(QQuickItem* root, QList<QQuickItem*>& texts) {
        if (root->inherits("QQuickText") || root->inherits("QQuickTextEdit")) {
            texts.append(root);
        }
        for (QQuickItem* child : root->childItems()) {
            collectTexts(child, texts);
        }
    }

    QList<QQuickItem*> texts() {
        QList<QQuickItem*> found;
        collectTexts(window_->contentItem(), found);
        return found;
    }

    // Whether some text item reads exactly `text`.
    bool holds(const QString& text) {
        const QList<QQuickItem*> all = texts();
        return std::any_of(all.begin(), all.end(), [&](const QQuickItem* item) {
            return item->property("text").toString() == text;
        });
    }

    // The text items that hold markup and would draw it as such (any format but plain, which
    // both Text and TextEdit number 0), named for the failure message.
    QStringList readAsMarkup() {
        QStringList found;
        for (const QQuickItem* item : texts()) {
            const QString text = item->property("text").toString();
            if (text.contains(u'<') && item->property("textFormat").toInt() != 0) {
                found << item->objectName() + u": "_s + text.left(40);
            }
        }
        return found;
    }

    void click(const QString& name) {
        QVERIFY(QQuickTest::qWaitForPolish(window_));
        QQuickItem* target = findItem(window_->contentItem(), name, true);
        QVERIFY2(target, qPrintable(u"not shown: "_s + name));
        QTest::mouseClick(
            window_, Qt::LeftButton, {},
            target->mapToScene(QPointF(target->width(), target->height()) / 2).toPoint());
    }

    bool imageRequested() {
        const QJsonArray requests = signedIn_->service().requests();
        return std::any_of(requests.begin(), requests.end(), [](const QJsonValue& request) {
            return request[u"path"_s].toString() == u"/hostile.png"_s;
        });
    }

private slots:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void init() {
        signedIn_.emplace();
        QVERIFY(signedIn_->service().isRunning());
        signedIn_->service().setSwitches({{u"hostile_text"_s, true}});
        AppScreens::registerAll();
        controller_ = std::make_unique<ThreadWindowController>([] {});
        controller_->presentThread();
        window_ = controller_->window();
        QVERIFY(QTest::qWaitForWindowExposed(window_));
    }

    void cleanup() {
        controller_.reset();
        window_ = nullptr;
        signedIn_.reset();
    }

    void screensShowServiceTextAsWritten() {
        // Today, under its quick-setup question.
        QTRY_VERIFY_WITH_TIMEOUT(holds(hostile(u"question"_s)), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(holds(hostile(u"label"_s)), 15000);
        QVERIFY(holds(hostile(u"why"_s)));
        QCOMPARE(readAsMarkup(), QStringList());

        // Read, and the proof sheet of its first weave card with the card's connector trace.
        signedIn_->service().setSwitches({{u"onboarding_complete"_s, true}});
        click(u"tabRead"_s);
        QTRY_VERIFY_WITH_TIMEOUT(holds(hostile(u"summary"_s)), 15000);
        QVERIFY(holds(hostile(u"body"_s)));
        QCOMPARE(readAsMarkup(), QStringList());
        // The sample's long texts put the card's "See proof" below the window; the sheet is
        // opened the way that button opens it.
        auto* read = qobject_cast<NativeThreadView*>(controller_->model()->screenModel());
        QVERIFY(read);
        read->openSheet(1);
        QTRY_VERIFY(findItem(window_->contentItem(), u"receiptsSheet"_s, true));
        QTRY_VERIFY_WITH_TIMEOUT(holds(hostile(u"excerpt"_s)), 15000);
        QVERIFY(holds(u"calendar · "_s + hostile(u"title"_s)));
        QVERIFY(holds(hostile(u"text"_s)));
        QCOMPARE(readAsMarkup(), QStringList());
        click(u"sheetDone"_s);

        // Know.
        click(u"tabKnow"_s);
        QTRY_VERIFY_WITH_TIMEOUT(holds(hostile(u"label"_s)), 15000);
        QVERIFY(holds(hostile(u"fade_labels"_s)));
        QCOMPARE(readAsMarkup(), QStringList());

        QVERIFY(!imageRequested());
    }
};

QTEST_MAIN(HostileTextTest)
#include "tst_hostiletext.moc"
