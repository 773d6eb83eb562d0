#include "KnowClient.h"
#include "ManualScreenClock.h"
#include "NativeKnowView.h"
#include "SignedInService.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

QStringList values(const QVariantList& rows, const QString& key) {
    QStringList found;
    for (const QVariant& row : rows) {
        found << row.toMap().value(key).toString();
    }
    return found;
}

} // namespace

// The Know screen's view-model against the stand-in service over real HTTP: the sample account's
// sections, then each correction and the payload it brings back. Only the clock is the test's.
class KnowServiceTest : public QObject {
    Q_OBJECT

private:
    std::optional<SignedInService> signedIn_;
    ManualScreenClock clock_;
    std::unique_ptr<NativeKnowView> view_;

    // The raw bodies the service received on POST /api/me/knows.
    QStringList correctionsSent() {
        QStringList bodies;
        for (const QJsonValue& request : signedIn_->service().requests()) {
            if (request[u"method"_s] == u"POST"_s && request[u"path"_s] == u"/api/me/knows"_s) {
                bodies << request[u"body"_s].toString();
            }
        }
        return bodies;
    }

private slots:
    void init() {
        signedIn_.emplace();
        QVERIFY(signedIn_->service().isRunning());
        clock_ = ManualScreenClock();
        view_ = std::make_unique<NativeKnowView>(std::make_shared<ServiceKnowClient>(), clock_);
    }

    void cleanup() {
        view_.reset();
        signedIn_.reset();
    }

    void showsTheSampleAndSendsEveryCorrection() {
        view_->loadKnows();
        QTRY_VERIFY(!view_->loading());
        QCOMPARE(view_->content(), NativeKnowView::Content::Sections);
        QCOMPARE(view_->intentText(),
                 u"shipping the Harbour St planting plan without losing sleep"_s);
        // Nine vetoes: of the latest six, two repeat a fade label.
        QCOMPARE(view_->vetoRows().size(), 4);
        QCOMPARE(view_->correctionsLine(),
                 u"7 corrections logged. orlune learns from every one."_s);

        view_->setIntentText(u" more clay, less email "_s);
        view_->saveIntent();
        QTRY_VERIFY(!view_->savingIntent());
        QCOMPARE(view_->statusMessage(), u"intent saved"_s);
        QCOMPARE(view_->intentText(), u"more clay, less email"_s);

        // The last belief's id is past 2^53: the service finds it only from every digit.
        const QStringList labels = values(view_->beliefRows(), u"label"_s);
        const qsizetype big =
            labels.indexOf(u"the allotment on Fenwick Lane is where you go to think"_s);
        QVERIFY(big >= 0);
        view_->forgetBelief(int(big));
        QTRY_COMPARE(view_->statusMessage(), u"forgot belief"_s);
        QCOMPARE(view_->beliefRows().size(), labels.size() - 1);
        QVERIFY(!values(view_->beliefRows(), u"label"_s).contains(labels[big]));

        // Forgetting a label also drops its vetoes, so a later one moves up into the six.
        view_->forgetTasteLabel(u"crypto price alerts"_s);
        QTRY_COMPARE(view_->statusMessage(), u"forgot label"_s);
        QCOMPARE(view_->fadeLabels(), QStringList{u"marathon gear deals"_s});
        QCOMPARE(view_->vetoRows().size(), 5);

        const QStringList sent = correctionsSent();
        QCOMPARE(sent.size(), 3);
        QVERIFY2(sent[0].contains(u"\"intent\":\"more clay, less email\""_s), qPrintable(sent[0]));
        QVERIFY2(sent[1].contains(u"\"node_id\":9007199254740993"_s), qPrintable(sent[1]));

        // A correction the service refuses leaves the payload as it was.
        view_->forgetTasteLabel(u"crypto price alerts"_s);
        QTRY_COMPARE(view_->statusMessage(), u"no such label"_s);
        QCOMPARE(view_->fadeLabels(), QStringList{u"marathon gear deals"_s});
    }
};

QTEST_GUILESS_MAIN(KnowServiceTest)
#include "tst_knowservice.moc"
