/*
 * Tests ThreadMoment and the records inside it: the sheet with its receipts, the friction, drift
 * and convergence blocks, and the per-facet list. Most tests parse a short JSON text through
 * parsed(), which expects the moment to be accepted, and then compare accessors; receiptLabels()
 * enters at the sheet instead. The rules under test are which members are required, what a missing
 * or mistyped one reads as, when an optional block is present, how a label is chosen and which
 * moments parseList() keeps. init() and cleanup() give each test function and data row its own
 * TestHome.
 */
#include "JsonFixture.h"
#include "JsonRead.h"
#include "TestHome.h"
#include "ThreadMoment.h"

#include <QSet>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// A moment with every member the service sends.
const QByteArray fullMoment = R"json({
  "id": "m-17", "kind": "weave", "chip": "tuesday", "heading": "the long week",
  "body": "you kept coming back to the move.", "thread_type": "pattern", "card_role": "week",
  "vote_prompt": "does this land?", "advance_hint": "swipe for more",
  "user_vote": "yes", "vote_feedback": "noted",
  "friction_face": {"inferred": "tired", "felt": "restless", "collision": true},
  "compass_drift": {"total": 5, "toward": 3, "away": 2, "streak": 2,
                    "streak_direction": "away", "marks": ["t", "a", "t"], "summary": "mixed"},
  "convergence": {"weeks_tracked": 4, "toward": 3, "away": 1, "streak": 2,
                  "direction": "narrowing", "summary": "closer each week"},
  "facet_convergence": [{"facet": "work", "summary": "steady", "streak_dir": "toward",
                         "direction": "narrowing"}],
  "read_prompt": "is this right?", "read_checked": true, "read_check": {"verdict": "sharp"},
  "read_feedback": "thanks", "read_sharpness": "high", "compass_hint": "rest more",
  "commit_prompt": "what will you try?", "commitment": {"text": "walk daily"},
  "commitment_recall": "you said you would walk",
  "sheet": {"what_we_saw": "late nights", "read": "you push hard", "lens": "energy",
            "meta": {"trace_node_id": "n-9", "alignment": "toward"},
            "receipts": [{"kind": "imessage", "when": "Tuesday", "from": "Sam",
                          "proof_type": "quote", "proof_strength": "strong",
                          "claim_support": "direct", "supports": "late nights",
                          "text": "still up?"}]}
})json";

// A moment with the id "m" and the given members.
QJsonObject momentWith(const QByteArray& members) {
    // The id is supplied here because a moment without a string id is rejected, and these callers
    // test other members.
    return jsonObject("{\"id\":\"m\"," + members + "}");
}

ThreadMoment parsed(const QJsonObject& object) {
    const std::optional<ThreadMoment> moment = ThreadMoment::parse(object);
    if (!moment) {
        // A QTest check leaves with a plain return, which does not fit a function that has to
        // return a moment, so a rejected fixture ends the whole run. It also keeps the dereference
        // below from touching an empty optional.
        qFatal("fixture moment was rejected");
    }
    return *moment;
}

QStringList receiptLabels(const QByteArray& receipts) {
    QStringList labels;
    // The argument is put in as raw JSON, so a caller may pass something other than an array, as
    // receipts() does to test that case.
    const MomentSheet sheet = MomentSheet::parse(jsonObject("{\"receipts\":" + receipts + "}"));
    for (const MomentReceipt& receipt : sheet.receipts()) {
        labels.append(receipt.label());
    }
    return labels;
}

} // namespace

class ThreadMomentTest : public QObject {
    Q_OBJECT

private slots:
    void init() { home_.emplace(); }
    void cleanup() { home_.reset(); }

    void readsEveryMember() {
        const ThreadMoment moment = parsed(jsonObject(fullMoment));
        QCOMPARE(moment.id(), u"m-17"_s);
        QCOMPARE(moment.kind(), u"weave"_s);
        QCOMPARE(moment.chip(), u"tuesday"_s);
        QCOMPARE(moment.heading(), u"the long week"_s);
        QCOMPARE(moment.body(), u"you kept coming back to the move."_s);
        QCOMPARE(moment.threadType(), u"pattern"_s);
        QCOMPARE(moment.cardRole(), u"week"_s);
        QCOMPARE(moment.votePrompt(), u"does this land?"_s);
        QCOMPARE(moment.advanceHint(), u"swipe for more"_s);
        QCOMPARE(moment.userVote(), u"yes"_s);
        QCOMPARE(moment.voteFeedback(), u"noted"_s);
        // The alignment is reached from the moment but sits in the JSON under sheet.meta. In the
        // same way the verdict below comes from read_check and the commitment text from
        // commitment.
        QCOMPARE(moment.alignment(), u"toward"_s);
        QCOMPARE(moment.readPrompt(), u"is this right?"_s);
        QVERIFY(moment.readChecked());
        QCOMPARE(moment.readVerdict(), u"sharp"_s);
        QCOMPARE(moment.readFeedback(), u"thanks"_s);
        QCOMPARE(moment.readSharpness(), u"high"_s);
        QCOMPARE(moment.compassHint(), u"rest more"_s);
        QCOMPARE(moment.commitPrompt(), u"what will you try?"_s);
        QCOMPARE(moment.commitmentText(), u"walk daily"_s);
        QCOMPARE(moment.commitmentRecall(), u"you said you would walk"_s);

        // The presence check returns from the test on failure, so the -> below does not reach into
        // an empty optional. The drift and convergence checks follow the same order.
        QVERIFY(moment.frictionFace());
        QCOMPARE(moment.frictionFace()->inferred(), u"tired"_s);
        QCOMPARE(moment.frictionFace()->felt(), u"restless"_s);
        QVERIFY(moment.frictionFace()->collision());

        QVERIFY(moment.compassDrift());
        const CompassDrift& drift = *moment.compassDrift();
        QCOMPARE(drift.total(), 5);
        QCOMPARE(drift.toward(), 3);
        QCOMPARE(drift.away(), 2);
        QCOMPARE(drift.streak(), 2);
        QCOMPARE(drift.streakDirection(), u"away"_s);
        QCOMPARE(drift.marks(), (QStringList{u"t"_s, u"a"_s, u"t"_s}));
        QCOMPARE(drift.summary(), u"mixed"_s);

        QVERIFY(moment.convergence());
        const Convergence& convergence = *moment.convergence();
        QCOMPARE(convergence.weeksTracked(), 4);
        QCOMPARE(convergence.toward(), 3);
        QCOMPARE(convergence.away(), 1);
        QCOMPARE(convergence.streak(), 2);
        QCOMPARE(convergence.direction(), u"narrowing"_s);
        QCOMPARE(convergence.summary(), u"closer each week"_s);

        QCOMPARE(moment.facetConvergence().size(), 1);
        const FacetConvergence& facet = moment.facetConvergence().first();
        QCOMPARE(facet.facet(), u"work"_s);
        QCOMPARE(facet.summary(), u"steady"_s);
        QCOMPARE(facet.streakDir(), u"toward"_s);
        QCOMPARE(facet.direction(), u"narrowing"_s);

        const MomentSheet& sheet = moment.sheet();
        QCOMPARE(sheet.whatWeSaw(), u"late nights"_s);
        QCOMPARE(sheet.read(), u"you push hard"_s);
        QCOMPARE(sheet.lens(), u"energy"_s);
        QCOMPARE(sheet.traceNodeId(), u"n-9"_s);
        QCOMPARE(sheet.receipts().size(), 1);
        const MomentReceipt& receipt = sheet.receipts().first();
        // The label is composed from kind, when and from, with "imessage" written as "iMessage".
        QCOMPARE(receipt.label(), u"iMessage \u00B7 Tuesday \u00B7 Sam"_s);
        QCOMPARE(receipt.proofType(), u"quote"_s);
        QCOMPARE(receipt.proofStrength(), u"strong"_s);
        QCOMPARE(receipt.claimSupport(), u"direct"_s);
        QCOMPARE(receipt.supports(), u"late nights"_s);
        QCOMPARE(receipt.text(), u"still up?"_s);
        // The fixture has no receipt id, so this one is made during the parse.
        QVERIFY(!receipt.id().isNull());
    }

    void defaultsForAnIdAlone() {
        // An empty id is enough to be accepted, which leaves all other members at their defaults.
        const ThreadMoment moment = parsed(jsonObject(R"({"id":""})"));
        QCOMPARE(moment.id(), u""_s);
        QCOMPARE(moment.kind(), u"moment"_s);
        // These texts read as plain empty strings when missing, so a caller cannot tell missing
        // from empty. The group below is optional and can.
        for (const QString& text :
             {moment.chip(), moment.heading(), moment.body(), moment.threadType(),
              moment.cardRole(), moment.votePrompt(), moment.advanceHint()}) {
            QVERIFY(text.isEmpty());
        }
        for (const std::optional<QString>& text :
             {moment.userVote(), moment.voteFeedback(), moment.alignment(), moment.readPrompt(),
              moment.readVerdict(), moment.readFeedback(), moment.readSharpness(),
              moment.compassHint(), moment.commitPrompt(), moment.commitmentText(),
              moment.commitmentRecall()}) {
            QVERIFY(!text);
        }
        QVERIFY(!moment.readChecked());
        QVERIFY(!moment.frictionFace() && !moment.compassDrift() && !moment.convergence());
        QVERIFY(moment.facetConvergence().isEmpty());
        // A missing sheet gives a default one, so sheet() can be read without a presence check.
        QCOMPARE(moment.sheet(), MomentSheet());
        // With no chip or heading the label ends at its last fallback, which has the same spelling
        // as the default kind.
        QCOMPARE(moment.label(), u"moment"_s);
    }

    // Members of the wrong type read as missing; nothing else about the moment changes.
    void mistypedMembers_data() {
        QTest::addColumn<QByteArray>("members");
        // The 1 for read_checked matters here: a number is not taken as true.
        QTest::newRow("numbers") << QByteArray(
            R"("kind":1,"chip":2,"user_vote":3,"read_checked":1,"read_check":{"verdict":4},)"
            R"("commitment":{"text":5},"sheet":{"meta":{"alignment":6,"trace_node_id":7}})");
        QTest::newRow("nulls") << QByteArray(
            R"("kind":null,"chip":null,"user_vote":null,"read_checked":null,)"
            R"("read_check":null,"commitment":null,"sheet":null)");
        QTest::newRow("strings for objects") << QByteArray(
            R"("read_checked":"true","read_check":"sharp","commitment":"walk","sheet":"sheet",)"
            R"("friction_face":"x","compass_drift":"x","convergence":"x")");
        // An array is not opened to look for an object inside it, and an object given for
        // facet_convergence is not treated as a list of one.
        QTest::newRow("arrays for objects") << QByteArray(
            R"("read_check":[{"verdict":"v"}],"commitment":[{"text":"t"}],)"
            R"("sheet":[{"meta":{}}],"friction_face":[],"facet_convergence":{"summary":"s"})");
        QTest::newRow("meta not an object")
            << QByteArray(R"("sheet":{"meta":["alignment","toward"]})");
    }
    // One body serves all rows, so a row may leave a member out but must not give a valid value to
    // one checked here. The id stays valid, so a mistyped member costs its own value and not the
    // moment.
    void mistypedMembers() {
        QFETCH(QByteArray, members);
        const ThreadMoment moment = parsed(momentWith(members));
        QCOMPARE(moment.kind(), u"moment"_s);
        QVERIFY(moment.chip().isEmpty());
        QVERIFY(!moment.userVote());
        QVERIFY(!moment.readChecked());
        QVERIFY(!moment.readVerdict());
        QVERIFY(!moment.commitmentText());
        QVERIFY(!moment.alignment());
        QVERIFY(!moment.sheet().traceNodeId());
        QVERIFY(!moment.frictionFace() && !moment.compassDrift() && !moment.convergence());
        QVERIFY(moment.facetConvergence().isEmpty());
    }

    // The id must be a string. The number 17 is not converted to text, while an empty string
    // passes since no content is required.
    void idRules_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("string") << QByteArray(R"({"id":"a1"})") << true;
        QTest::newRow("empty string") << QByteArray(R"({"id":""})") << true;
        QTest::newRow("number") << QByteArray(R"({"id":17})") << false;
        QTest::newRow("null") << QByteArray(R"({"id":null})") << false;
        QTest::newRow("object") << QByteArray(R"({"id":{"id":"a"}})") << false;
        QTest::newRow("missing") << QByteArray(R"({"kind":"anchor"})") << false;
    }
    void idRules() {
        QFETCH(QByteArray, json);
        QFETCH(bool, accepted);
        QCOMPARE(ThreadMoment::parse(jsonObject(json)).has_value(), accepted);
    }

    // The statistics blocks and when each is present.
    void statsQualification_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("friction");
        QTest::addColumn<bool>("drift");
        QTest::addColumn<bool>("convergence");
        // The same empty object gives three rows' worth of rules: friction needs no members to be
        // present, drift needs a total above 0, and convergence needs a summary that is not empty.
        QTest::newRow("empty objects")
            << QByteArray(R"({"id":"m","friction_face":{},"compass_drift":{},"convergence":{}})")
            << true << false << false;
        // The total alone decides: toward 3 and away 1 are not added up to make up for a total of
        // 0.
        QTest::newRow("total 0, other counts set")
            << QByteArray(
                   R"({"id":"m","compass_drift":{"total":0,"toward":3,"away":1,"summary":"s"}})")
            << false << false << false;
        QTest::newRow("negative total")
            << QByteArray(R"({"id":"m","compass_drift":{"total":-2}})") << false << false << false;
        // 1.5 is not cut down to 1, which would have made the drift present. It counts as no
        // total.
        QTest::newRow("fractional total")
            << QByteArray(R"({"id":"m","compass_drift":{"total":1.5}})") << false << false << false;
        QTest::newRow("total as a string")
            << QByteArray(R"({"id":"m","compass_drift":{"total":"4"}})") << false << false << false;
        QTest::newRow("total 1") << QByteArray(R"({"id":"m","compass_drift":{"total":1}})") << false
                                 << true << false;
        // Weeks tracked do not help: an empty summary hides the block just as a missing one does.
        QTest::newRow("empty summary")
            << QByteArray(R"({"id":"m","convergence":{"summary":"","weeks_tracked":3}})") << false
            << false << false;
        QTest::newRow("summary as a number")
            << QByteArray(R"({"id":"m","convergence":{"summary":5}})") << false << false << false;
        QTest::newRow("summary") << QByteArray(R"({"id":"m","convergence":{"summary":"s"}})")
                                 << false << false << true;
    }
    void statsQualification() {
        QFETCH(QByteArray, json);
        QFETCH(bool, friction);
        QFETCH(bool, drift);
        QFETCH(bool, convergence);
        const ThreadMoment moment = parsed(jsonObject(json));
        QCOMPARE(moment.frictionFace().has_value(), friction);
        QCOMPARE(moment.compassDrift().has_value(), drift);
        QCOMPARE(moment.convergence().has_value(), convergence);
    }

    void statsDefaults() {
        // The smallest blocks that still qualify, used to read the defaults of what they leave
        // out. The friction block is empty, the other two have just the member that makes them
        // present.
        const ThreadMoment moment =
            parsed(momentWith(R"("friction_face":{},"compass_drift":{"total":2,"marks":["t",1]},)"
                              R"("convergence":{"summary":"s"})"));
        QVERIFY(!moment.frictionFace()->inferred());
        QVERIFY(!moment.frictionFace()->felt());
        QVERIFY(!moment.frictionFace()->collision());

        const CompassDrift& drift = *moment.compassDrift();
        QCOMPARE(drift.toward(), 0);
        QCOMPARE(drift.away(), 0);
        QCOMPARE(drift.streak(), 0);
        // A missing streak direction reads "toward" even though the streak is 0, so the direction
        // alone does not say that there is a streak.
        QCOMPARE(drift.streakDirection(), u"toward"_s);
        // The 1 among the marks empties the list, so "t" is lost as well.
        QVERIFY(drift.marks().isEmpty());
        QVERIFY(drift.summary().isEmpty());

        const Convergence& convergence = *moment.convergence();
        QCOMPARE(convergence.weeksTracked(), 0);
        // "holding" is the default here and also for a facet's direction.
        QCOMPARE(convergence.direction(), u"holding"_s);
    }

    void facetConvergence() {
        // The summary decides whether a facet is kept. "sleep" has an empty one and "food" has
        // none, so of five facets three remain, and the positions checked below close up over the
        // gaps.
        const ThreadMoment moment = parsed(momentWith(R"("facet_convergence":[
            {"facet":"work","summary":"steady"},
            {"facet":"sleep","summary":""},
            {"facet":"food"},
            {"facet":"friends","summary":"drifting","streak_dir":"away","direction":"widening"},
            {"summary":"no facet","direction":7}
        ])"));
        const QList<FacetConvergence>& facets = moment.facetConvergence();
        QCOMPARE(facets.size(), 3);
        QCOMPARE(facets.at(0).facet(), u"work"_s);
        QCOMPARE(facets.at(0).direction(), u"holding"_s);
        // Unlike the drift block, a facet does not default its streak to "toward"; missing stays
        // empty.
        QVERIFY(facets.at(0).streakDir().isEmpty());
        QCOMPARE(facets.at(1).facet(), u"friends"_s);
        QCOMPARE(facets.at(1).streakDir(), u"away"_s);
        // A facet without a name is kept, because its summary is enough. Its direction 7 is
        // mistyped and falls back to the default.
        QCOMPARE(facets.at(2).facet(), u""_s);
        QCOMPARE(facets.at(2).summary(), u"no facet"_s);
        QCOMPARE(facets.at(2).direction(), u"holding"_s);

        // A string in the array empties the whole list, whereas a facet without a summary removes
        // just itself.
        QVERIFY(parsed(momentWith(R"("facet_convergence":[{"summary":"s"},"s"])"))
                    .facetConvergence()
                    .isEmpty());
    }

    void isAway_data() {
        QTest::addColumn<QByteArray>("facet");
        QTest::addColumn<bool>("away");
        // Either sign is enough: this row has no direction and the next has no streak.
        QTest::newRow("streak away") << QByteArray(R"("streak_dir":"away")") << true;
        QTest::newRow("widening") << QByteArray(R"("direction":"widening")") << true;
        QTest::newRow("toward, narrowing")
            << QByteArray(R"("streak_dir":"toward","direction":"narrowing")") << false;
        // Without either member the direction is "holding" and the streak is empty, and neither
        // counts as away.
        QTest::newRow("defaults") << QByteArray(R"("facet":"f")") << false;
        QTest::newRow("case matters")
            << QByteArray(R"("streak_dir":"Away","direction":"Widening")") << false;
    }
    void isAway() {
        QFETCH(QByteArray, facet);
        QFETCH(bool, away);
        // The summary is part of the frame because a facet without one is dropped, which would
        // leave first() nothing to return.
        const ThreadMoment moment =
            parsed(momentWith("\"facet_convergence\":[{\"summary\":\"s\"," + facet + "}]"));
        QCOMPARE(moment.facetConvergence().size(), 1);
        QCOMPARE(moment.facetConvergence().first().isAway(), away);
    }

    // The rows pin an order of precedence: compass, this week and caught up come from kind or role
    // and win over chip, then heading, then "moment". Replying goes with the anchor kind and
    // voting with the weave kind; the role affects the label alone.
    void label_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("canReply");
        QTest::addColumn<bool>("canVote");
        QTest::newRow("anchor") << QByteArray(R"({"kind":"anchor","chip":"c"})") << u"compass"_s
                                << true << false;
        // The role gives the same label as an anchor, but the kind is not anchor, so there is no
        // reply.
        QTest::newRow("compass role")
            << QByteArray(R"({"kind":"moment","card_role":"compass","chip":"c"})") << u"compass"_s
            << false << false;
        // Both rules match here. The compass rule is tried first, so "this week" does not appear.
        QTest::newRow("anchor before week role")
            << QByteArray(R"({"kind":"anchor","card_role":"week"})") << u"compass"_s << true
            << false;
        QTest::newRow("weave") << QByteArray(R"({"kind":"weave","heading":"h"})") << u"this week"_s
                               << false << true;
        // Labelled like a weave without being one, so it cannot be voted on.
        QTest::newRow("week role")
            << QByteArray(R"({"card_role":"week"})") << u"this week"_s << false << false;
        QTest::newRow("caught up")
            << QByteArray(R"({"kind":"caught_up","chip":"c"})") << u"caught up"_s << false << false;
        QTest::newRow("chip") << QByteArray(R"({"kind":"note","chip":"c","heading":"h"})") << u"c"_s
                              << false << false;
        // An empty chip is passed over in favour of the heading, so the label does not come out
        // blank.
        QTest::newRow("heading") << QByteArray(R"({"chip":"","heading":"h"})") << u"h"_s << false
                                 << false;
        QTest::newRow("nothing") << QByteArray(R"({"kind":"other"})") << u"moment"_s << false
                                 << false;
        // "Anchor" and "Week" match no rule, and with no chip or heading the label falls through
        // to the end.
        QTest::newRow("case matters") << QByteArray(R"({"kind":"Anchor","card_role":"Week"})")
                                      << u"moment"_s << false << false;
    }
    void label() {
        QFETCH(QByteArray, json);
        QFETCH(QString, label);
        QFETCH(bool, canReply);
        QFETCH(bool, canVote);
        QJsonObject object = jsonObject(json);
        // The rows leave the id out to stay short, but parsed() would end the run without one.
        object.insert(u"id", u"m"_s);
        const ThreadMoment moment = parsed(object);
        QCOMPARE(moment.label(), label);
        QCOMPARE(moment.canReply(), canReply);
        QCOMPARE(moment.canVote(), canVote);
    }

    // The deck keeps only anchors and weaves, in the order received.
    void parseList() {
        // Three of nine stay. 2 and 6 are of other kinds, 3 defaults to "moment", 4 has a numeric
        // id, the seventh has no id, and "Weave" in 8 does not match because of its capital.
        const QJsonObject answer = jsonObject(R"({"moments":[
            {"id":"1","kind":"weave"},
            {"id":"2","kind":"caught_up"},
            {"id":"3"},
            {"id":4,"kind":"anchor"},
            {"id":"5","kind":"anchor"},
            {"id":"6","kind":"moment"},
            {"kind":"weave"},
            {"id":"7","kind":"weave"},
            {"id":"8","kind":"Weave"}
        ]})");
        QStringList ids;
        for (const ThreadMoment& moment :
             ThreadMoment::parseList(JsonRead::objects(answer, u"moments"))) {
            ids.append(moment.id());
        }
        QCOMPARE(ids, (QStringList{u"1"_s, u"5"_s, u"7"_s}));
    }

    void deckWithANonObjectIsEmpty_data() {
        QTest::addColumn<QByteArray>("json");
        // A single element that is not an object empties the deck, although the weave beside it
        // would be kept on its own. Compare parseList(), where a rejected moment costs only
        // itself.
        QTest::newRow("a number among moments")
            << QByteArray(R"({"moments":[{"id":"1","kind":"weave"},3]})");
        QTest::newRow("a string among moments")
            << QByteArray(R"({"moments":["x",{"id":"1","kind":"anchor"}]})");
        QTest::newRow("moments as an object")
            << QByteArray(R"({"moments":{"id":"1","kind":"anchor"}})");
        // An answer without the member leads to the same empty deck as a malformed one, so the
        // result does not tell the two apart.
        QTest::newRow("no moments") << QByteArray(R"({"recompiled":true})");
    }
    void deckWithANonObjectIsEmpty() {
        QFETCH(QByteArray, json);
        QVERIFY(ThreadMoment::parseList(JsonRead::objects(jsonObject(json), u"moments")).isEmpty());
    }

    void receiptLabel_data() {
        QTest::addColumn<QByteArray>("receipt");
        QTest::addColumn<QString>("label");
        QTest::newRow("imessage with a day")
            << QByteArray(R"({"kind":"imessage","when":"Monday"})") << u"iMessage \u00B7 Monday"_s;
        // The empty "when" is skipped along with its separator, so no double dot appears between
        // the kind and the sender.
        QTest::newRow("empty when, a sender")
            << QByteArray(R"({"kind":"imessage","when":"","from":"Ana"})")
            << u"iMessage \u00B7 Ana"_s;
        // A missing kind reads "text", and so does one of the wrong type in the next row.
        QTest::newRow("nothing") << QByteArray("{}") << u"text"_s;
        QTest::newRow("kind not a string")
            << QByteArray(R"({"kind":3,"from":"Ana"})") << u"text \u00B7 Ana"_s;
        QTest::newRow("other kind kept as is")
            << QByteArray(R"({"kind":"calendar","when":"9:00","from":"work"})")
            << u"calendar \u00B7 9:00 \u00B7 work"_s;
        // This row passes because the kind is kept as it is; the IMESSAGE row below shows that
        // other spellings are not normalised.
        QTest::newRow("only exact imessage is renamed")
            << QByteArray(R"({"kind":"iMessage"})") << u"iMessage"_s;
        QTest::newRow("IMESSAGE") << QByteArray(R"({"kind":"IMESSAGE"})") << u"IMESSAGE"_s;
        // An empty kind is a string, so "text" does not replace it. It is dropped from the label
        // like any other empty part.
        QTest::newRow("empty kind") << QByteArray(R"({"kind":"","when":"Monday"})") << u"Monday"_s;
        // With all three parts empty the label is empty too; there is no last fallback as there is
        // for a moment.
        QTest::newRow("all empty") << QByteArray(R"({"kind":"","when":"","from":""})") << u""_s;
        QTest::newRow("mistyped when and from")
            << QByteArray(R"({"kind":"imessage","when":5,"from":null})") << u"iMessage"_s;
    }
    void receiptLabel() {
        QFETCH(QByteArray, receipt);
        QFETCH(QString, label);
        QCOMPARE(receiptLabels("[" + receipt + "]"), QStringList{label});
    }

    void receipts() {
        // Receipts without members are kept, in the order given.
        QCOMPARE(receiptLabels(R"([{},{"kind":"imessage"},{}])"),
                 (QStringList{u"text"_s, u"iMessage"_s, u"text"_s}));
        // A string in the array empties the list, and in the next check a lone object is not taken
        // as a list of one.
        QVERIFY(receiptLabels(R"([{},"x"])").isEmpty());
        QVERIFY(receiptLabels(R"({"kind":"imessage"})").isEmpty());

        // Every receipt gets an identifier of its own, and a fresh one at every parse.
        const QJsonObject sheet = jsonObject(R"({"receipts":[{},{},{}]})");
        QSet<QUuid> ids;
        for (int parse = 0; parse < 2; ++parse) {
            const MomentSheet parsedSheet = MomentSheet::parse(sheet);
            for (const MomentReceipt& receipt : parsedSheet.receipts()) {
                QVERIFY(!receipt.id().isNull());
                ids.insert(receipt.id());
            }
        }
        // Three receipts in each of two parses, with no id repeated.
        QCOMPARE(ids.size(), 6);
        // The JSON is the same, so the difference comes from the fresh ids: sheets with receipts
        // cannot be compared to find out whether the content changed.
        QVERIFY(MomentSheet::parse(sheet) != MomentSheet::parse(sheet));
    }

    // Every member lands in its own field though it sits among look-alike keys, in the order
    // the service happens to write, and beside a duplicate: the document keeps a duplicate's
    // last value. Each count differs from the others so that no two fields can trade values.
    void membersByExactKey() {
        const ThreadMoment moment = parsed(jsonObject(R"json({
          "sheet": {"reads": "x", "read": "r", "lens": "l", "what_we_saw": "w",
                    "meta": {"trace_node_id": "n", "alignment": "a"},
                    "receipts": [{"text": "t", "texts": "x", "Kind": "sms", "kind": "imessage",
                                  "from": "f", "when": "w", "proof_type": "p",
                                  "proof_strength": "s", "claim_support": "c", "supports": "u",
                                  "support": "x"}]},
          "read_checked_at": "x", "read_checked": true, "read_check": {"verdict": "v"},
          "read": "x", "commitments": "x", "commitment": {"text": "walk"},
          "commitment_recall": "recall",
          "compass_drift": {"totals": 1, "total": 9, "toward": 6, "away": 2, "streak": 4,
                            "streak_dir": "x", "streak_direction": "sideways",
                            "marks": ["a"], "summary": "d"},
          "convergence": {"summary": "s", "weeks": 7, "weeks_tracked": 5, "toward": 4,
                          "away": 3, "streak": 1, "directions": "x", "direction": "widening"},
          "facet_convergence": [{"facets": "x", "facet": "f", "summary": "s",
                                 "streak_dir": "toward", "streak_direction": "x",
                                 "direction": "d"}],
          "chip": "first", "chip": 5,
          "id": "m", "ids": "x", "kind": "weave", "kinds": "anchor", "Kind": "anchor"
        })json"));
        QCOMPARE(moment.id(), u"m"_s);
        QCOMPARE(moment.kind(), u"weave"_s);
        // "chip" appears twice, and the last value, 5, replaces "first". It is then mistyped, so
        // the chip reads as empty and does not fall back to the earlier text.
        QVERIFY(moment.chip().isEmpty());
        // The top-level "read" must not be taken for read_prompt.
        QVERIFY(!moment.readPrompt());
        // read_checked has a longer neighbour, read_checked_at, with a string value. Matching on a
        // prefix could pick that one and give false.
        QVERIFY(moment.readChecked());
        QCOMPARE(moment.readVerdict(), u"v"_s);
        QCOMPARE(moment.commitmentText(), u"walk"_s);
        QCOMPARE(moment.commitmentRecall(), u"recall"_s);
        QCOMPARE(moment.alignment(), u"a"_s);

        const CompassDrift& drift = *moment.compassDrift();
        // 9 and not the 1 of "totals", which stands just before it.
        QCOMPARE(drift.total(), 9);
        QCOMPARE(drift.toward(), 6);
        QCOMPARE(drift.away(), 2);
        QCOMPARE(drift.streak(), 4);
        // An unknown direction passes through unchanged; the parse does not limit it to "toward"
        // and "away". "streak_dir" is the facet's key and is ignored here.
        QCOMPARE(drift.streakDirection(), u"sideways"_s);
        QCOMPARE(drift.marks(), QStringList{u"a"_s});
        QCOMPARE(drift.summary(), u"d"_s);

        const Convergence& convergence = *moment.convergence();
        // 5 from weeks_tracked, not 7 from "weeks".
        QCOMPARE(convergence.weeksTracked(), 5);
        QCOMPARE(convergence.toward(), 4);
        QCOMPARE(convergence.away(), 3);
        QCOMPARE(convergence.streak(), 1);
        QCOMPARE(convergence.direction(), u"widening"_s);
        QCOMPARE(convergence.summary(), u"s"_s);

        QCOMPARE(moment.facetConvergence().size(), 1);
        const FacetConvergence& facet = moment.facetConvergence().first();
        QCOMPARE(facet.facet(), u"f"_s);
        QCOMPARE(facet.summary(), u"s"_s);
        // The reverse of the drift block: a facet reads streak_dir and ignores streak_direction.
        QCOMPARE(facet.streakDir(), u"toward"_s);
        QCOMPARE(facet.direction(), u"d"_s);

        const MomentSheet& sheet = moment.sheet();
        QCOMPARE(sheet.whatWeSaw(), u"w"_s);
        QCOMPARE(sheet.read(), u"r"_s);
        QCOMPARE(sheet.lens(), u"l"_s);
        QCOMPARE(sheet.traceNodeId(), u"n"_s);
        QCOMPARE(sheet.receipts().size(), 1);
        const MomentReceipt& receipt = sheet.receipts().first();
        // "iMessage" shows that "kind" was read and not "Kind", which holds "sms".
        QCOMPARE(receipt.label(), u"iMessage \u00B7 w \u00B7 f"_s);
        QCOMPARE(receipt.proofType(), u"p"_s);
        QCOMPARE(receipt.proofStrength(), u"s"_s);
        QCOMPARE(receipt.claimSupport(), u"c"_s);
        QCOMPARE(receipt.supports(), u"u"_s);
        QCOMPARE(receipt.text(), u"t"_s);
    }

    // Receipt ids are random UUIDs, each one new, so a receipt fetched again compares as new.
    void receiptIdsAreFreshRandomUuids() {
        // One receipt plus 99 repeats makes 100, so two parses should give 200 different ids.
        const QJsonObject sheet =
            jsonObject("{\"receipts\":[{}" + QByteArray(",{}").repeated(99) + "]}");
        QSet<QUuid> ids;
        for (int parse = 0; parse < 2; ++parse) {
            const MomentSheet parsedSheet = MomentSheet::parse(sheet);
            for (const MomentReceipt& receipt : parsedSheet.receipts()) {
                // Version and variant together identify a random UUID in the standard layout,
                // which rules out ids derived from a counter, a name or a clock.
                QCOMPARE(receipt.id().version(), QUuid::Random);
                QCOMPARE(receipt.id().variant(), QUuid::DCE);
                ids.insert(receipt.id());
            }
        }
        QCOMPARE(ids.size(), 200);
    }

private:
    // Optional so that the home can be built and destroyed around each run and not once for the
    // whole test object.
    std::optional<TestHome> home_;
};

QTEST_GUILESS_MAIN(ThreadMomentTest)
#include "tst_threadmoment.moc"
