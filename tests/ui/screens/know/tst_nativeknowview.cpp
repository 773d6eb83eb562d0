/*
 * Checks NativeKnowView without QML: a test calls a method, releases the completion the scripted
 * client holds, and reads the new state on the next line, because the answer is delivered inside
 * succeed() or fail(). The usual path is showing(), which loads and answers one fetch, then an
 * edit or a forget, then an answer from the updates queue. Time moves only through wait(), so the
 * life of a status message is exact. Qt Test runs each table test once per row, with init() and
 * cleanup() around every row.
 */
#include "KnowFixtures.h"
#include "ManualScreenClock.h"
#include "NativeKnowView.h"
#include "ScriptedKnowClient.h"

#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace KnowFixtures;
using Content = NativeKnowView::Content;

namespace {

// Veto rows as "badge label" lines, for comparing whole lists.
QStringList rowLines(const QList<NativeKnowView::VetoRow>& rows) {
    QStringList lines;
    for (const auto& row : rows) {
        lines << row.badge + u' ' + row.label;
    }
    return lines;
}

// A missing key yields an empty string, not a shorter list, so positions in the result match row
// numbers.
QStringList values(const QVariantList& rows, const QString& key) {
    QStringList found;
    for (const QVariant& row : rows) {
        found << row.toMap().value(key).toString();
    }
    return found;
}

} // namespace

// The Know screen's view-model against a scripted service and a clock the test moves.
class NativeKnowViewTest : public QObject {
    Q_OBJECT

private:
    // Declared before the view that uses it, so it is destroyed after the view.
    ManualScreenClock clock_;
    std::shared_ptr<ScriptedKnowClient> client_;
    std::unique_ptr<NativeKnowView> view_;

    // A view showing `payload`.
    void showing(const KnowsPayload& payload) {
        // The fetch just started must be the only one pending, since succeed() answers the oldest.
        // Each use adds one "fetch" to the recorded calls.
        view_->loadKnows();
        ScriptedKnowClient::succeed(client_->fetches, payload);
    }

    void wait(int ms) { clock_.advance(std::chrono::milliseconds(ms)); }

private slots:
    void init() {
        clock_ = ManualScreenClock();
        client_ = std::make_shared<ScriptedKnowClient>();
        view_ = std::make_unique<NativeKnowView>(client_, clock_);
    }

    // The view goes first, so init() can overwrite the clock for the next test while nothing is
    // using it.
    void cleanup() { view_.reset(); }

    void loadsThenKeepsThePayloadWhenALaterFetchFails() {
        QCOMPARE(view_->content(), Content::Loading);
        view_->loadKnows();
        QCOMPARE(client_->calls, QStringList{u"fetch"_s});
        ScriptedKnowClient::succeed(client_->fetches, withIntent(u"more clay"_s));
        QCOMPARE(view_->content(), Content::Sections);
        QVERIFY(!view_->loading());
        QCOMPARE(view_->intentText(), u"more clay"_s);

        view_->loadKnows();
        QVERIFY(view_->loading());
        // Once a payload is held, a reload is reported by loading() alone; the content stays on
        // the sections and never returns to Loading.
        QCOMPARE(view_->content(), Content::Sections);
        ScriptedKnowClient::fail(client_->fetches, u"the request timed out"_s);
        // With a payload to show, a failed fetch only sets the error message. Without one it fills
        // the screen, as the next test checks.
        QCOMPARE(view_->content(), Content::Sections);
        QCOMPARE(view_->errorMessage(), u"the request timed out"_s);
        QCOMPARE(view_->payload()->intent(), std::optional(u"more clay"_s));
        QVERIFY(!view_->loading());

        // A payload without an intent empties the field.
        view_->loadKnows();
        // Starting a new fetch clears the previous error at once, before any answer arrives.
        QVERIFY(view_->errorMessage().isEmpty());
        ScriptedKnowClient::succeed(client_->fetches, KnowsPayload());
        QCOMPARE(view_->intentText(), QString());
    }

    void firstFetchFailureFillsTheScreen_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        QTest::newRow("service message") << u"resting"_s << u"resting"_s;
        // An empty message falls back to fixed wording, so the failure screen is never blank.
        QTest::newRow("no message") << QString() << u"could not load what orlune knows."_s;
    }
    void firstFetchFailureFillsTheScreen() {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        view_->loadKnows();
        ScriptedKnowClient::fail(client_->fetches, message);
        QCOMPARE(view_->content(), Content::Failure);
        QCOMPARE(view_->failureText(), shown);
        QVERIFY(!view_->payload());
    }

    void vetoRows_data() {
        QTest::addColumn<QStringList>("fadeLabels");
        QTest::addColumn<QJsonArray>("vetoes");
        QTest::addColumn<bool>("showsFade");
        QTest::addColumn<QStringList>("rows");

        QJsonArray ten;
        // Odd numbers are "wrong" and even ones "not_important", so v1 is badged wrong and v2
        // faded.
        for (int i = 1; i <= 10; ++i) {
            ten << veto(u"v%1"_s.arg(i), i % 2 ? u"wrong"_s : u"not_important"_s);
        }
        QTest::newRow("ten vetoes: the first six")
            << QStringList() << ten << true
            << QStringList{u"wrong v1"_s, u"faded v2"_s, u"wrong v3"_s,
                           u"faded v4"_s, u"wrong v5"_s, u"faded v6"_s};
        // Vetoes that repeat a fade label still use up their place among the six.
        QTest::newRow("labels repeated within the six")
            << QStringList{u"v2"_s, u"v5"_s} << ten << true
            << QStringList{u"wrong v1"_s, u"wrong v3"_s, u"faded v4"_s, u"faded v6"_s};
        // The list is cut to six before repeats are removed, so v9 was never a candidate. In the
        // row above, the same order leaves four rows, v1, v3, v4 and v6; filtering first would
        // have let v7 and v8 move up.
        QTest::newRow("a label repeated after the six changes nothing")
            << QStringList{u"v9"_s} << ten << true
            << QStringList{u"wrong v1"_s, u"faded v2"_s, u"wrong v3"_s,
                           u"faded v4"_s, u"wrong v5"_s, u"faded v6"_s};
        // Different case, a trailing space, an empty action and an unknown one all fall through to
        // "faded".
        QTest::newRow("only an exact \"wrong\" is badged wrong")
            << QStringList()
            << QJsonArray{veto(u"a"_s, u"Wrong"_s), veto(u"b"_s, u"wrong "_s),
                          veto(u"c"_s, QString()), veto(u"d"_s, u"dismissed"_s)}
            << true << QStringList{u"faded a"_s, u"faded b"_s, u"faded c"_s, u"faded d"_s};
        // "Crypto" does not repeat "crypto", so the veto keeps its own row.
        QTest::newRow("the label match is exact")
            << QStringList{u"crypto"_s} << QJsonArray{veto(u"Crypto"_s, u"wrong"_s)} << true
            << QStringList{u"wrong Crypto"_s};
        // Either fade labels or vetoes are enough to show the section; the row below has neither,
        // and the section is hidden.
        QTest::newRow("labels only")
            << QStringList{u"crypto"_s} << QJsonArray() << true << QStringList();
        QTest::newRow("nothing to fade") << QStringList() << QJsonArray() << false << QStringList();
    }
    void vetoRows() {
        QFETCH(QStringList, fadeLabels);
        QFETCH(QJsonArray, vetoes);
        QFETCH(bool, showsFade);
        QFETCH(QStringList, rows);
        showing(knows(fadeLabels, vetoes));
        QCOMPARE(view_->showsFade(), showsFade);
        QCOMPARE(view_->fadeLabels(), fadeLabels);
        QCOMPARE(rowLines(view_->vetoRows()), rows);
        // QML gets the same rows.
        QStringList qmlRows;
        // QML receives maps with "badge" and "label" keys. Rebuilding the same lines from them
        // shows that both forms agree in content and order.
        for (const QVariant& row : view_->vetoRowsForQml()) {
            qmlRows << row.toMap()[u"badge"_s].toString() + u' ' +
                           row.toMap()[u"label"_s].toString();
        }
        QCOMPARE(qmlRows, rows);
    }

    void derivedTexts_data() {
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QString>("corrections");
        // Without a training count the corrections line is empty, so the screen does not claim "0
        // corrections".
        QTest::newRow("nothing connected")
            << QJsonObject()
            << QStringList{u"not connected yet"_s, u"not connected yet"_s, u"empty"_s} << QString();
        // Counts are written plainly: no digit grouping in 4812, and no singular form for 1.
        QTest::newRow("counts")
            << QJsonObject{{u"sources"_s, QJsonObject{{u"imessage_turns"_s, 4812},
                                                      {u"calendar_events"_s, 1},
                                                      {u"graph_nodes"_s, 189}}},
                           {u"training"_s, QJsonObject{{u"wrong_or_faded"_s, 1}}}}
            << QStringList{u"4812 turns indexed"_s, u"1 events"_s, u"189 nodes"_s}
            << u"1 corrections logged. orlune learns from every one."_s;
        // Zero and negative counts read as nothing connected. The corrections count must stay 64
        // bits wide throughout: cut to 32 bits, 5000000000 would become 705032704.
        QTest::newRow("negative counts and a count past 32 bits")
            << QJsonObject{{u"sources"_s, QJsonObject{{u"imessage_turns"_s, -3},
                                                      {u"calendar_events"_s, 0},
                                                      {u"graph_nodes"_s, -1}}},
                           {u"training"_s, QJsonObject{{u"wrong_or_faded"_s, 5000000000LL}}}}
            << QStringList{u"not connected yet"_s, u"not connected yet"_s, u"empty"_s}
            << u"5000000000 corrections logged. orlune learns from every one."_s;
    }
    void derivedTexts() {
        QFETCH(QJsonObject, extra);
        QFETCH(QStringList, sources);
        QFETCH(QString, corrections);
        showing(knows({}, {}, {}, extra));
        // The three sources keep their order and labels whatever the payload holds; only the
        // values change.
        QCOMPARE(values(view_->sourceRows(), u"label"_s),
                 (QStringList{u"messages"_s, u"calendar"_s, u"graph"_s}));
        QCOMPARE(values(view_->sourceRows(), u"value"_s), sources);
        QCOMPARE(view_->correctionsLine(), corrections);
    }

    void beliefRowsHideARepeatedExcerpt() {
        // The first excerpt equals its label and comes out empty, the second differs and is kept,
        // and the third was empty from the start. All three rows remain.
        showing(knows({}, {},
                      {belief(1, u"wheel night"_s, u"wheel night"_s),
                       belief(2, u"Teo"_s, u"first week done"_s), belief(3, u"runs"_s)}));
        QCOMPARE(values(view_->beliefRows(), u"label"_s),
                 (QStringList{u"wheel night"_s, u"Teo"_s, u"runs"_s}));
        QCOMPARE(values(view_->beliefRows(), u"excerpt"_s),
                 (QStringList{QString(), u"first week done"_s, QString()}));
    }

    void saveNeedsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("canSave");
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("spaces") << u"   "_s << false;
        QTest::newRow("line breaks and tabs") << u"\n\t \r\n"_s << false;
        QTest::newRow("text among spaces") << u"  x \n"_s << true;
    }
    void saveNeedsText() {
        QFETCH(QString, text);
        QFETCH(bool, canSave);
        showing(withIntent(u"old"_s));
        view_->setIntentText(text);
        QCOMPARE(view_->canSaveIntent(), canSave);
        // Called even when canSaveIntent() is false, because saveIntent() must refuse blank text
        // itself and not depend on a disabled button.
        view_->saveIntent();
        // The fetch accounts for one call; a permitted save adds the second.
        QCOMPARE(client_->calls.size(), canSave ? 2 : 1);
    }

    void saveSendsOnceAndTakesTheServicesIntent() {
        showing(withIntent(u"old"_s));
        view_->setIntentText(u"  more clay \n"_s);
        view_->saveIntent();
        // Dropped, because the first save is still unanswered.
        view_->saveIntent();
        QCOMPARE(client_->calls.mid(1), QStringList{u"set_intent {\"intent\":\"more clay\"}"_s});
        QVERIFY(view_->savingIntent());
        // The field still holds text, so it is the pending save alone that blocks another.
        QVERIFY(!view_->canSaveIntent());

        ScriptedKnowClient::succeed(client_->updates, withIntent(u"more clay, less email"_s));
        QVERIFY(!view_->savingIntent());
        QCOMPARE(view_->intentText(), u"more clay, less email"_s);
        QCOMPARE(view_->statusMessage(), u"intent saved"_s);
        view_->saveIntent();
        // Saving again is allowed once the answer is in, even with unchanged text: one fetch and
        // two saves make three calls.
        QCOMPARE(client_->calls.size(), 3);
    }

    // A failure found before sending completes inside the call; either way the field keeps the
    // user's text and the save can be tried again.
    void saveFailureKeepsTheText_data() {
        QTest::addColumn<bool>("beforeSending");
        QTest::newRow("answered later") << false;
        QTest::newRow("before sending") << true;
    }
    void saveFailureKeepsTheText() {
        QFETCH(bool, beforeSending);
        showing(withIntent(u"old"_s));
        view_->setIntentText(u"more clay"_s);
        if (beforeSending) {
            // Set only after showing(), whose fetch would otherwise fail as well. The completion
            // now runs inside saveIntent(), so the saving flag has to be raised before the client
            // is called; raised afterwards, it would stay set for good.
            client_->failNow = u"not signed in"_s;
        }
        view_->saveIntent();
        if (!beforeSending) {
            // Only the delayed case leaves a completion to take; a failure before sending never
            // enters the queue.
            ScriptedKnowClient::fail(client_->updates, u"not signed in"_s);
        }
        QVERIFY(!view_->savingIntent());
        QVERIFY(view_->canSaveIntent());
        QCOMPARE(view_->intentText(), u"more clay"_s);
        QCOMPARE(view_->statusMessage(), u"not signed in"_s);
        // The field and the payload now differ on purpose: the typed text waits for another try
        // while the payload keeps what the service last confirmed.
        QCOMPARE(view_->payload()->intent(), std::optional(u"old"_s));
    }

    void forgetBeliefSendsTheExactId_data() {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QString>("sent");
        QTest::newRow("small") << QJsonValue(17) << u"17"_s;
        // The first whole number a double cannot hold: it would be rounded to 9007199254740992 and
        // name another belief.
        QTest::newRow("2^53 + 1, as digits")
            << QJsonValue(u"9007199254740993"_s) << u"9007199254740993"_s;
        // This is 2^63 - 1. Passing through a double would round it up to 2^63, which no signed
        // 64-bit integer can hold.
        QTest::newRow("largest 64-bit")
            << QJsonValue(u"9223372036854775807"_s) << u"9223372036854775807"_s;
        // The sign must survive along with the digits; a double would turn this into
        // -9007199254740996.
        QTest::newRow("negative") << QJsonValue(u"-9007199254740995"_s) << u"-9007199254740995"_s;
    }
    void forgetBeliefSendsTheExactId() {
        QFETCH(QJsonValue, id);
        QFETCH(QString, sent);
        // The first belief's id is 1 and the target sits at row 1, so code that confused row
        // numbers with ids would send 1 and fail every case.
        showing(knows({}, {}, {belief(1, u"first"_s), belief(id, u"second"_s)}));
        view_->forgetBelief(1);
        // The id goes out as a bare JSON number, even when it came in as a string.
        QCOMPARE(client_->calls.last(), u"forget_belief {\"node_id\":"_s + sent + u'}');
    }

    void forgetBeliefIgnoresRowsThatAreGone() {
        // Nothing is loaded yet, so there is no row 0. The calls below try one past the end and a
        // negative row; each is ignored without a request or a status.
        view_->forgetBelief(0);
        showing(knows({}, {}, {belief(1, u"first"_s)}));
        view_->forgetBelief(1);
        view_->forgetBelief(-1);
        QCOMPARE(client_->calls, QStringList{u"fetch"_s});
    }

    void forgetsOverlapAndTheLastAnswerDecides() {
        showing(knows({u"crypto"_s, u"gear"_s}, {}, {belief(5, u"Teo"_s)}));
        view_->setIntentText(u"typed, not saved"_s);
        view_->forgetTasteLabel(u"crypto"_s);
        // Unlike saves, forgets do not block each other: the second is sent while the first is
        // unanswered.
        view_->forgetTasteLabel(u"gear"_s);
        QCOMPARE(client_->calls.mid(1),
                 (QStringList{u"forget_taste_label {\"label\":\"crypto\"}"_s,
                              u"forget_taste_label {\"label\":\"gear\"}"_s}));
        // Index 1 is the request for "gear", answered first. The older request is answered last,
        // and its payload wins although it was sent earlier: arrival order decides, and answers
        // are not merged.
        ScriptedKnowClient::succeed(client_->updates, knows({u"crypto"_s}), 1);
        ScriptedKnowClient::succeed(client_->updates, knows({u"gear"_s}));
        QCOMPARE(view_->fadeLabels(), QStringList{u"gear"_s});
        QCOMPARE(view_->statusMessage(), u"forgot label"_s);
        // Only saving touches the field.
        QCOMPARE(view_->intentText(), u"typed, not saved"_s);

        // Loads a new payload over the old one, so the failure below starts from exactly one
        // belief.
        showing(knows({}, {}, {belief(5, u"Teo"_s)}));
        view_->forgetBelief(0);
        ScriptedKnowClient::fail(client_->updates, u"no such belief"_s);
        QCOMPARE(view_->statusMessage(), u"no such belief"_s);
        QCOMPARE(view_->beliefRows().size(), 1);
        // The failed forget left its row in place, so the same row can be tried again.
        view_->forgetBelief(0);
        ScriptedKnowClient::succeed(client_->updates, KnowsPayload());
        QCOMPARE(view_->statusMessage(), u"forgot belief"_s);
        QVERIFY(view_->beliefRows().isEmpty());
    }

    // Each flash clears only its own message, 1.6 s after it was put up.
    void flashes_data() {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("at1700");
        QTest::addColumn<QString>("at2700");
        // "b" goes up at 1000 ms. The check for "a" at 1600 finds other text and leaves it, so "b"
        // is still there at 1700; its own check at 2600 clears it before 2700.
        QTest::newRow("another message outlives the first's check")
            << u"b"_s << u"b"_s << QString();
        // Messages are told apart by their text alone. The second "a" goes up at 1000 ms, but the
        // first check at 1600 matches it and clears it after only 600 ms.
        QTest::newRow("the same message is cleared by the first check")
            << u"a"_s << QString() << QString();
    }
    void flashes() {
        QFETCH(QString, second);
        QFETCH(QString, at1700);
        QFETCH(QString, at2700);
        view_->flashStatus(u"a"_s);
        wait(1000);
        QCOMPARE(view_->statusMessage(), u"a"_s);
        view_->flashStatus(second);
        wait(700);
        QCOMPARE(view_->statusMessage(), at1700);
        wait(1000);
        QCOMPARE(view_->statusMessage(), at2700);
    }

    void answersAfterTheScreenWentAwayAreDropped() {
        showing(withIntent(u"old"_s));
        view_->setIntentText(u"new"_s);
        view_->saveIntent();
        // The label is not in the payload, yet the request still goes out; whether it exists is
        // left to the service. The second answer below needs this completion.
        view_->forgetTasteLabel(u"x"_s);
        view_->loadKnows();
        view_.reset();
        // The client outlives the view and still holds three completions. Each must notice that
        // the view is gone before touching it, whether it brings success or failure.
        ScriptedKnowClient::succeed(client_->updates, KnowsPayload());
        ScriptedKnowClient::fail(client_->updates, u"gone"_s);
        ScriptedKnowClient::succeed(client_->fetches, KnowsPayload());
        // A handled correction would have put up a status and scheduled its clearing, so an empty
        // clock shows that the late answers did nothing.
        QCOMPARE(clock_.pending(), 0);
    }
};

// The view-model needs no window, so a core application is enough and the test can run without a
// display.
QTEST_GUILESS_MAIN(NativeKnowViewTest)
#include "tst_nativeknowview.moc"
