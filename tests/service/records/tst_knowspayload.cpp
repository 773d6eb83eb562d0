/*
 * Tests KnowsPayload::parse by feeding it small JSON answers and comparing the accessors with
 * expected values. A full fixture covers the plain path; the data-driven tests then build JSON
 * from fragments to cover defaults, belief ids and list handling. Two rules recur: a value of the
 * wrong type reads as if it were missing, and a list with one element of the wrong type reads as
 * empty. QTest runs init() and cleanup() around each test function and each data row, so every run
 * gets its own TestHome.
 */
#include "JsonFixture.h"
#include "KnowsPayload.h"
#include "TestHome.h"

#include <QSet>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

// QTest stores column values by metatype, so the optional is declared here, at global scope,
// before beliefId_data() uses it as a column type.
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// The first belief has a numeric id and the second has its id as a string of digits with most
// members left out, so one fixture shows both spellings and the empty default of a missing type.
const QByteArray fullPayload = R"json({
  "intent": "sleep before midnight",
  "taste": {"fade_labels": ["night owl", "coffee"]},
  "beliefs": [{"id": 12, "type": "habit", "label": "works late", "excerpt": "still up?",
               "source": "imessage"},
              {"id": "13", "label": "runs"}],
  "vetoes": [{"label": "politics", "action": "hide", "source": "user", "at": "2025-03-01"}],
  "sources": {"imessage_turns": 5120, "calendar_events": 88, "graph_nodes": 301},
  "training": {"wrong_or_faded": 4}
})json";

} // namespace

class KnowsPayloadTest : public QObject {
    Q_OBJECT

private slots:
    // QTest calls cleanup() even after a failed check, so a failing row does not pass its TestHome
    // on to the next one.
    void init() { home_.emplace(); }
    void cleanup() { home_.reset(); }

    void readsEveryMember() {
        const KnowsPayload payload = KnowsPayload::parse(jsonObject(fullPayload));
        QCOMPARE(payload.intent(), u"sleep before midnight"_s);
        QCOMPARE(payload.fadeLabels(), (QStringList{u"night owl"_s, u"coffee"_s}));
        // A failed QCOMPARE returns from the test, so checking the size first keeps first() and
        // at(1) from running on a list that is too short.
        QCOMPARE(payload.beliefs().size(), 2);
        const BeliefItem& belief = payload.beliefs().first();
        QCOMPARE(belief.id(), 12);
        QCOMPARE(belief.type(), u"habit"_s);
        QCOMPARE(belief.label(), u"works late"_s);
        QCOMPARE(belief.excerpt(), u"still up?"_s);
        QCOMPARE(belief.source(), u"imessage"_s);
        QCOMPARE(payload.beliefs().at(1).id(), 13);
        QVERIFY(payload.beliefs().at(1).type().isEmpty());
        QCOMPARE(payload.vetoes().size(), 1);
        const VetoItem& veto = payload.vetoes().first();
        QCOMPARE(veto.label(), u"politics"_s);
        QCOMPARE(veto.action(), u"hide"_s);
        QCOMPARE(veto.source(), u"user"_s);
        QCOMPARE(veto.at(), u"2025-03-01"_s);
        // The fixture gives the veto no id, so a non-null one has to come from the parse itself.
        QVERIFY(!veto.id().isNull());
        QCOMPARE(payload.sources().imessageTurns(), 5120);
        QCOMPARE(payload.sources().calendarEvents(), 88);
        QCOMPARE(payload.sources().graphNodes(), 301);
        QCOMPARE(payload.wrongOrFadedCount(), 4);
    }

    void defaults_data() {
        QTest::addColumn<QByteArray>("members");
        QTest::newRow("empty") << QByteArray();
        // Top-level members of the wrong type. The containers are not searched for something
        // usable: the 2 inside the training array does not become the count.
        QTest::newRow("mistyped") << QByteArray(
            R"("intent":["x"],"taste":["a"],"beliefs":{"id":1},"vetoes":"none",)"
            R"("sources":7,"training":[{"wrong_or_faded":2}])");
        // Here the containers are right and the contents wrong. One bad element empties its whole
        // list: "a" is lost because of the 1 beside it, and the veto {} because of "x". Counts
        // given as "5", 1.5 or null all read as 0.
        QTest::newRow("mistyped inside") << QByteArray(
            R"("taste":{"fade_labels":["a",1]},"beliefs":[{"id":1},2],"vetoes":[{},"x"],)"
            R"("sources":{"imessage_turns":"5","calendar_events":1.5,"graph_nodes":null},)"
            R"("training":{"wrong_or_faded":true})");
    }
    void defaults() {
        QFETCH(QByteArray, members);
        // The fragment becomes the body of one object, so the "empty" row parses as {}.
        const KnowsPayload payload = KnowsPayload::parse(jsonObject("{" + members + "}"));
        QCOMPARE(payload, KnowsPayload());
        // The comparison above would still pass if the defaults themselves changed, so they are
        // spelled out here too.
        QVERIFY(!payload.intent());
        QVERIFY(payload.fadeLabels().isEmpty());
        QVERIFY(payload.beliefs().isEmpty());
        QVERIFY(payload.vetoes().isEmpty());
        QCOMPARE(payload.sources(), KnowsSources());
        QCOMPARE(payload.wrongOrFadedCount(), 0);
    }

    void partialSources() {
        const KnowsPayload payload = KnowsPayload::parse(
            jsonObject(R"({"intent":"","sources":{"imessage_turns":3,"graph_nodes":"12"}})"));
        // An empty intent is a value and stays distinct from a missing one, which defaults()
        // expects to be unset.
        QCOMPARE(payload.intent(), u""_s);
        QCOMPARE(payload.sources().imessageTurns(), 3);
        QCOMPARE(payload.sources().calendarEvents(), 0);
        // The string "12" does not count as a number here, although a belief id may be written
        // that way. The bad count falls back to 0 without touching imessage_turns.
        QCOMPARE(payload.sources().graphNodes(), 0);
    }

    // The id goes back to the service as a number, so only exact integers qualify.
    void beliefId_data() {
        QTest::addColumn<QByteArray>("id");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("integer") << QByteArray("17") << std::optional<qint64>(17);
        QTest::newRow("whole double") << QByteArray("17.0") << std::optional<qint64>(17);
        QTest::newRow("negative") << QByteArray("-4") << std::optional<qint64>(-4);
        // This is 2^53 + 1, which a double cannot hold: passing through one would give
        // 9007199254740992, the id of another belief.
        QTest::newRow("exact past 2^53")
            << QByteArray("9007199254740993") << std::optional<qint64>(9007199254740993LL);
        QTest::newRow("digits") << QByteArray(R"("17")") << std::optional<qint64>(17);
        QTest::newRow("plus sign") << QByteArray(R"("+17")") << std::optional<qint64>(17);
        QTest::newRow("minus sign") << QByteArray(R"("-17")") << std::optional<qint64>(-17);
        QTest::newRow("leading zeros") << QByteArray(R"("007")") << std::optional<qint64>(7);
        QTest::newRow("minus zero") << QByteArray(R"("-0")") << std::optional<qint64>(0);
        QTest::newRow("largest string")
            << QByteArray(R"("9223372036854775807")")
            << std::optional<qint64>(std::numeric_limits<qint64>::max());
        QTest::newRow("smallest string")
            << QByteArray(R"("-9223372036854775808")")
            << std::optional<qint64>(std::numeric_limits<qint64>::min());
        // One above the largest qint64, and the next row is one below the smallest. Both must be
        // refused, not wrapped or clamped.
        QTest::newRow("string past largest")
            << QByteArray(R"("9223372036854775808")") << std::optional<qint64>();
        QTest::newRow("string past smallest")
            << QByteArray(R"("-9223372036854775809")") << std::optional<qint64>();
        // Far more digits than the 19 of the largest qint64, yet the value is 42, so the limit
        // applies to the value and not to the length of the text.
        QTest::newRow("long digit run")
            << QByteArray(R"("000000000000000000000000000000000000000042")")
            << std::optional<qint64>(42);
        QTest::newRow("trailing letter") << QByteArray(R"("17a")") << std::optional<qint64>();
        QTest::newRow("leading space") << QByteArray(R"(" 17")") << std::optional<qint64>();
        QTest::newRow("trailing space") << QByteArray(R"("17 ")") << std::optional<qint64>();
        QTest::newRow("empty string") << QByteArray(R"("")") << std::optional<qint64>();
        QTest::newRow("sign alone") << QByteArray(R"("-")") << std::optional<qint64>();
        QTest::newRow("two signs") << QByteArray(R"("+-1")") << std::optional<qint64>();
        QTest::newRow("decimal point") << QByteArray(R"("1.0")") << std::optional<qint64>();
        QTest::newRow("exponent") << QByteArray(R"("1e3")") << std::optional<qint64>();
        QTest::newRow("hexadecimal") << QByteArray(R"("0x11")") << std::optional<qint64>();
        // The JSON parser turns these escapes into real digit characters for 1 and 7, but only
        // ASCII digits are accepted.
        QTest::newRow("arabic-indic digits")
            << QByteArray(R"("\u0661\u0667")") << std::optional<qint64>();
        QTest::newRow("fullwidth digits")
            << QByteArray(R"("\uff11\uff17")") << std::optional<qint64>();
        QTest::newRow("fraction") << QByteArray("1.5") << std::optional<qint64>();
        // This is 2^63, a whole number one past the largest qint64, so being whole is not enough;
        // the range must hold too.
        QTest::newRow("number past largest")
            << QByteArray("9223372036854775808") << std::optional<qint64>();
        QTest::newRow("bool") << QByteArray("true") << std::optional<qint64>();
        QTest::newRow("null") << QByteArray("null") << std::optional<qint64>();
        QTest::newRow("array") << QByteArray("[17]") << std::optional<qint64>();
        QTest::newRow("missing") << QByteArray() << std::optional<qint64>();
    }
    void beliefId() {
        QFETCH(QByteArray, id);
        QFETCH(std::optional<qint64>, expected);
        // An empty column means no id member at all, which is how the "missing" row differs from
        // the "null" row.
        const QByteArray member = id.isEmpty() ? QByteArray() : "\"id\":" + id + ",";
        const KnowsPayload payload =
            KnowsPayload::parse(jsonObject("{\"beliefs\":[{" + member + "\"label\":\"b\"}]}"));
        // A belief without a usable id is dropped altogether; it does not stay in the list with a
        // placeholder id.
        if (!expected) {
            QVERIFY(payload.beliefs().isEmpty());
            return;
        }
        QCOMPARE(payload.beliefs().size(), 1);
        QCOMPARE(payload.beliefs().first().id(), *expected);
        QCOMPARE(payload.beliefs().first().label(), u"b"_s);
    }

    void skippedBeliefsKeepTheOrder() {
        // A bad or missing id removes just its own belief, unlike an element that is not an
        // object. The ids kept are 3, 1, 2, so sorting by id or by label would break the expected
        // c, a, b.
        const KnowsPayload payload = KnowsPayload::parse(jsonObject(
            "{\"beliefs\":[" +
            QByteArray(
                R"({"id":"3","label":"c"},{"id":"x","label":"skip"},{"id":1,"label":"a"},)") +
            QByteArray(R"({"label":"no id"},{"id":2,"label":"b"})") + "]}"));
        QStringList labels;
        for (const BeliefItem& belief : payload.beliefs()) {
            labels.append(belief.label());
        }
        QCOMPARE(labels, (QStringList{u"c"_s, u"a"_s, u"b"_s}));
    }

    void everyVetoIsKeptWithAFreshId() {
        const QJsonObject answer =
            jsonObject(R"({"vetoes":[{"label":"a"},{},{"label":3,"action":"hide"}]})");
        const KnowsPayload first = KnowsPayload::parse(answer);
        const KnowsPayload second = KnowsPayload::parse(answer);
        // Vetoes have no required member, so {} and the one with a numeric label both stay, the
        // latter with an empty label.
        QCOMPARE(first.vetoes().size(), 3);
        QCOMPARE(first.vetoes().at(0).label(), u"a"_s);
        QVERIFY(first.vetoes().at(2).label().isEmpty());
        QCOMPARE(first.vetoes().at(2).action(), u"hide"_s);
        QSet<QUuid> ids;
        for (const VetoItem& veto : first.vetoes() + second.vetoes()) {
            QVERIFY(!veto.id().isNull());
            ids.insert(veto.id());
        }
        // Three vetoes from each of two parses of the same answer: six distinct ids means none
        // repeats within a parse or between parses.
        QCOMPARE(ids.size(), 6);
    }

private:
    std::optional<TestHome> home_;
};

// Runs the tests on a core application without a GUI. The moc include below is needed because the
// Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(KnowsPayloadTest)
#include "tst_knowspayload.moc"
