/*
 * Checks how the JSON for a day becomes a TodayPayload with its TodayItem entries, and which
 * sentences the payload then builds. The tests move from a full payload to missing or mistyped
 * members, then to item fall-backs and finally to the derived headline, summary and stats line.
 * Most are table driven: a _data slot lists JSON with expected values, and the slot of the same
 * name parses and compares them. Each row runs between init() and cleanup(), which build and drop
 * the TestHome.
 */
#include "JsonFixture.h"
#include "TestHome.h"
#include "TodayPayload.h"

#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

// Lets the optional string travel through Qt's meta-type system, which QTest::addColumn and QFETCH
// use for the summary column. The macro has to stand at global scope, outside the anonymous
// namespace.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Every member differs from its default, so a member that is not read shows up as a failure. The
// three stats also differ from one another, which exposes swapped counts. The second support has
// an empty label on purpose and must be dropped.
const QByteArray fullPayload = R"json({
  "declared": "finish the draft",
  "frog": {"id": "f1", "label": "call the landlord", "why": "the lease ends friday",
           "source": "imessage", "source_label": "iMessage", "role": "frog",
           "receipt": {"source": "Messages with Ana", "reason": "she asked twice",
                       "excerpt": "did you call?"}},
  "supports": [{"id": "s1", "label": "book the dentist"}, {"label": ""},
               {"id": "s3", "label": "reply to Sam", "role": "nudge"}],
  "stats": {"read_count": 40, "surfaced": 3, "suppressed": 2},
  "prefs": {"morning_text": true},
  "intent_only": true, "sparse": true, "done": true
})json";

// Parses JSON that must be a valid item. A rejected fixture stops the whole program through
// qFatal, so the optional is never dereferenced while empty; rows that expect rejection have to
// call TodayItem::parse directly.
TodayItem item(const QByteArray& json) {
    const std::optional<TodayItem> parsed = TodayItem::parse(jsonObject(json));
    if (!parsed) {
        qFatal("fixture item was rejected: %s", json.constData());
    }
    return *parsed;
}

} // namespace

class TodayPayloadTest : public QObject {
    Q_OBJECT

private slots:
    void init() { home_.emplace(); }
    void cleanup() { home_.reset(); }

    void readsEveryMember() {
        const TodayPayload payload = TodayPayload::parse(jsonObject(fullPayload));
        QCOMPARE(payload.declared(), u"finish the draft"_s);
        // QVERIFY leaves the test function on failure, so the dereference below is reached only
        // when a frog exists.
        QVERIFY(payload.frog());
        const TodayItem& frog = *payload.frog();
        QCOMPARE(frog.id(), u"f1"_s);
        QCOMPARE(frog.label(), u"call the landlord"_s);
        QCOMPARE(frog.why(), u"the lease ends friday"_s);
        QCOMPARE(frog.source(), u"imessage"_s);
        QCOMPARE(frog.sourceLabel(), u"iMessage"_s);
        QCOMPARE(frog.role(), u"frog"_s);
        QCOMPARE(frog.receipt().source(), u"Messages with Ana"_s);
        QCOMPARE(frog.receipt().reason(), u"she asked twice"_s);
        QCOMPARE(frog.receipt().excerpt(), u"did you call?"_s);

        // Three supports go in and two come out, in their original order: the one with the empty
        // label is gone and "s3" moves up to index 1. Checking the size first keeps at(1) in
        // range.
        QCOMPARE(payload.supports().size(), 2);
        QCOMPARE(payload.supports().at(0).id(), u"s1"_s);
        QCOMPARE(payload.supports().at(1).id(), u"s3"_s);
        QCOMPARE(payload.supports().at(1).role(), u"nudge"_s);

        QCOMPARE(payload.readCount(), 40);
        QCOMPARE(payload.surfaced(), 3);
        QCOMPARE(payload.suppressed(), 2);
        QVERIFY(payload.morningText());
        QVERIFY(payload.intentOnly());
        QVERIFY(payload.sparse());
        QVERIFY(payload.done());
    }

    // Rows list only the members of the object; defaults() adds the braces. Whatever a row holds,
    // the result must equal a default TodayPayload.
    void defaults_data() {
        QTest::addColumn<QByteArray>("members");
        QTest::newRow("empty") << QByteArray();
        // Each member has the wrong JSON type, including 1 for a boolean, and none is converted.
        // The two literals join into one list, so the comma ending the first is needed.
        QTest::newRow("mistyped") << QByteArray(
            R"("declared":1,"frog":"call","supports":{"label":"x"},"stats":[1,2,3],)"
            R"("prefs":true,"intent_only":1,"sparse":"yes","done":null)");
        // Here "stats" and "prefs" are proper objects, but their members are mistyped. Each falls
        // back by itself, and 1.5 becomes 0, not 1.
        QTest::newRow("mistyped inside")
            << QByteArray(R"("stats":{"read_count":"4","surfaced":1.5,"suppressed":null},)"
                          R"("prefs":{"morning_text":"on"})");
        // An item without a usable label leaves the frog unset; the payload as a whole is still
        // parsed.
        QTest::newRow("rejected frog") << QByteArray(R"("frog":{"id":"f","label":""})");
        // One entry that is not an object empties the whole list, even though "a" is valid. An
        // object with an empty label is milder: in fullPayload it removes only itself.
        QTest::newRow("a string among supports") << QByteArray(R"("supports":[{"label":"a"},"b"])");
    }
    void defaults() {
        QFETCH(QByteArray, members);
        const TodayPayload payload = TodayPayload::parse(jsonObject("{" + members + "}"));
        // Equality alone would pass if the parser and the constructor shared a wrong default, so
        // the lines below also pin each value.
        QCOMPARE(payload, TodayPayload());
        QVERIFY(!payload.declared());
        QVERIFY(!payload.frog());
        QVERIFY(payload.supports().isEmpty());
        QCOMPARE(payload.readCount(), 0);
        QCOMPARE(payload.surfaced(), 0);
        QCOMPARE(payload.suppressed(), 0);
        QVERIFY(!payload.morningText() && !payload.intentOnly() && !payload.sparse() &&
                !payload.done());
    }

    void itemLabelRequired_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("label") << QByteArray(R"({"label":"a"})") << true;
        QTest::newRow("empty label") << QByteArray(R"({"id":"i","label":""})") << false;
        QTest::newRow("no label") << QByteArray(R"({"id":"i","why":"w"})") << false;
        QTest::newRow("label a number") << QByteArray(R"({"id":"i","label":7})") << false;
        // The label is not trimmed: a single space is a non-empty string and is accepted.
        QTest::newRow("label a space") << QByteArray(R"({"label":" "})") << true;
    }
    void itemLabelRequired() {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        QCOMPARE(TodayItem::parse(jsonObject(json)).has_value(), accepted);
    }

    // Item fields and the receipt's fall-back chains: only strings count at each step.
    void itemFallbacks_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("receiptSource");
        QTest::addColumn<QString>("receiptReason");
        QTest::addColumn<QString>("receiptExcerpt");
        // With nothing but a label, each chain runs to its end: the id and the excerpt take the
        // label, the role becomes "support", the receipt source becomes "receipt", and the reason
        // stays empty.
        QTest::newRow("label only") << QByteArray(R"({"label":"L"})") << u"L"_s << u""_s
                                    << u"support"_s << u"receipt"_s << u""_s << u"L"_s;
        QTest::newRow("why and source label, no receipt")
            << QByteArray(R"({"label":"L","why":"W","source_label":"SL","source":"S"})") << u"L"_s
            << u"W"_s << u"support"_s << u"SL"_s << u"W"_s << u"W"_s;
        // The source label replaces a missing why() but does not pass into the receipt. The reason
        // stays empty and the excerpt skips to the label, so both look at the "why" member itself,
        // not at the value of why().
        QTest::newRow("source label stands in for why")
            << QByteArray(R"({"label":"L","source_label":"SL"})") << u"L"_s << u"SL"_s
            << u"support"_s << u"SL"_s << u""_s << u"L"_s;
        QTest::newRow("source without label")
            << QByteArray(R"({"label":"L","source":"S"})") << u"L"_s << u""_s << u"support"_s
            << u"S"_s << u""_s << u"L"_s;
        QTest::newRow("receipt wins")
            << QByteArray(
                   R"({"label":"L","why":"W","source_label":"SL","receipt":{"source":"RS","reason":"RR","excerpt":"RE"}})")
            << u"L"_s << u"W"_s << u"support"_s << u"RS"_s << u"RR"_s << u"RE"_s;
        // An empty string is still a string and ends the chain, so the source is "" and not
        // "receipt", and the reason does not become "W".
        QTest::newRow("empty strings in the receipt are kept")
            << QByteArray(
                   R"({"label":"L","why":"W","receipt":{"source":"","reason":"","excerpt":""}})")
            << u"L"_s << u"W"_s << u"support"_s << u""_s << u""_s << u""_s;
        // Each mistyped member moves on to its next candidate: the source to "S", as there is no
        // source label, and the reason and excerpt to "W".
        QTest::newRow("mistyped receipt members fall through")
            << QByteArray(
                   R"({"label":"L","why":"W","source":"S","receipt":{"source":1,"reason":null,"excerpt":[]}})")
            << u"L"_s << u"W"_s << u"support"_s << u"S"_s << u"W"_s << u"W"_s;
        QTest::newRow("receipt not an object")
            << QByteArray(R"({"label":"L","source_label":"SL","receipt":"R"})") << u"L"_s << u"SL"_s
            << u"support"_s << u"SL"_s << u""_s << u"L"_s;
        QTest::newRow("mistyped why and source label")
            << QByteArray(R"({"label":"L","why":1,"source_label":2,"source":3,"role":4,"id":5})")
            << u"L"_s << u""_s << u"support"_s << u"receipt"_s << u""_s << u"L"_s;
        QTest::newRow("empty id and role are kept")
            << QByteArray(R"({"label":"L","id":"","role":""})") << u""_s << u""_s << u""_s
            << u"receipt"_s << u""_s << u"L"_s;
    }
    void itemFallbacks() {
        QFETCH(QByteArray, json);
        QFETCH(QString, id);
        QFETCH(QString, why);
        QFETCH(QString, role);
        QFETCH(QString, receiptSource);
        QFETCH(QString, receiptReason);
        QFETCH(QString, receiptExcerpt);
        const TodayItem parsed = item(json);
        QCOMPARE(parsed.id(), id);
        QCOMPARE(parsed.why(), why);
        QCOMPARE(parsed.role(), role);
        QCOMPARE(parsed.receipt().source(), receiptSource);
        QCOMPARE(parsed.receipt().reason(), receiptReason);
        QCOMPARE(parsed.receipt().excerpt(), receiptExcerpt);
    }

    void sentences_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("headline");
        // Optional because having no summary differs from an empty one, whereas the stats line
        // uses an empty string for nothing to say.
        QTest::addColumn<std::optional<QString>>("summary");
        QTest::addColumn<QString>("statsLine");
        const QString quiet = u"orlune will read quietly as you connect sources."_s;
        // More were read than surfaced, so the summary gives the difference: 12 - 2 = 10.
        QTest::newRow("12 read, 2 surfaced")
            << QByteArray(R"({"stats":{"read_count":12,"surfaced":2,"suppressed":0}})")
            << u"a few things need you."_s << std::optional(u"10 more can wait."_s)
            << u"12 read, 2 surfaced."_s;
        // Read does not exceed surfaced, so the stats line turns to its second form, which is used
        // when something was suppressed.
        QTest::newRow("5 read, 5 surfaced, 2 suppressed")
            << QByteArray(R"({"stats":{"read_count":5,"surfaced":5,"suppressed":2}})")
            << u"a few things need you."_s << std::optional(u"2 can wait."_s)
            << u"5 surfaced today."_s;
        QTest::newRow("intent only")
            << QByteArray(R"({"intent_only":true})") << u"nothing needs you right now."_s
            << std::optional(quiet) << quiet;
        QTest::newRow("nothing") << QByteArray("{}") << u"nothing needs you right now."_s
                                 << std::optional<QString>() << u""_s;
        // A frog decides the headline before the surfaced count is looked at. Compare "largest
        // counts", where one surfaced item without a frog gives "a few things". The summary still
        // uses the stats: 3 - 1 = 2.
        QTest::newRow("frog first")
            << QByteArray(R"({"frog":{"label":"f"},"stats":{"read_count":3,"surfaced":1}})")
            << u"one thing needs you."_s << std::optional(u"2 more can wait."_s)
            << u"3 read, 1 surfaced."_s;
        QTest::newRow("rejected frog does not count")
            << QByteArray(R"({"frog":{"label":""}})") << u"nothing needs you right now."_s
            << std::optional<QString>() << u""_s;
        QTest::newRow("suppressed before intent only")
            << QByteArray(R"({"intent_only":true,"stats":{"suppressed":1}})")
            << u"nothing needs you right now."_s << std::optional(u"1 can wait."_s)
            << u"0 surfaced today."_s;
        // The two sentences rank the counts differently. The summary prefers the 3 suppressed over
        // the difference 9 - 4 = 5, while the stats line prefers the read count.
        QTest::newRow("read count before suppressed")
            << QByteArray(R"({"stats":{"read_count":9,"surfaced":4,"suppressed":3}})")
            << u"a few things need you."_s << std::optional(u"3 can wait."_s)
            << u"9 read, 4 surfaced."_s;
        // The difference is 7, yet there is no summary: "more can wait" needs at least one
        // surfaced item.
        QTest::newRow("read but none surfaced")
            << QByteArray(R"({"stats":{"read_count":7}})") << u"nothing needs you right now."_s
            << std::optional<QString>() << u"7 read, 0 surfaced."_s;
        QTest::newRow("more surfaced than read")
            << QByteArray(R"({"stats":{"read_count":2,"surfaced":6}})")
            << u"a few things need you."_s << std::optional<QString>() << u""_s;
        // Negative counts are kept as they are. Since -1 is greater than -5 the read form of the
        // stats line applies, but neither surfaced nor suppressed is above zero, so the headline
        // and summary treat the day as empty.
        QTest::newRow("negative counts")
            << QByteArray(R"({"stats":{"read_count":-1,"surfaced":-5,"suppressed":-2}})")
            << u"nothing needs you right now."_s << std::optional<QString>()
            << u"-1 read, -5 surfaced."_s;
        // The largest qint64 must survive parsing exactly. A detour through double would round it,
        // and the last digits of both sentences would change.
        QTest::newRow("largest counts")
            << QByteArray(R"({"stats":{"read_count":9223372036854775807,"surfaced":1}})")
            << u"a few things need you."_s << std::optional(u"9223372036854775806 more can wait."_s)
            << u"9223372036854775807 read, 1 surfaced."_s;
    }
    void sentences() {
        QFETCH(QByteArray, json);
        QFETCH(QString, headline);
        QFETCH(std::optional<QString>, summary);
        QFETCH(QString, statsLine);
        const TodayPayload payload = TodayPayload::parse(jsonObject(json));
        QCOMPARE(payload.headline(), headline);
        QCOMPARE(payload.summary(), summary);
        QCOMPARE(payload.statsLine(), statsLine);
    }

private:
    // Holds a value only between init() and cleanup(). The optional allows a new home for each row
    // although the test object lives for the whole run.
    std::optional<TestHome> home_;
};

QTEST_GUILESS_MAIN(TodayPayloadTest)
#include "tst_todaypayload.moc"
