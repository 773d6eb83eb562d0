/*
 * Tests how ProvenanceStep::parseTrace turns the "steps" array of an answer into a list, and how
 * each step's label is put together. The first element is dropped, so the label tests go through
 * traceOf(), which puts a card in front of the step under test, and labels() reduces the result to
 * strings that compare in one check. The label depends on the kind: source pages, nodes and
 * everything else follow different rules and different fallbacks.
 */
#include "JsonFixture.h"
#include "ProvenanceStep.h"
#include "TestHome.h"

#include <QSet>
#include <QtTest>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Keeps the order of the steps, so comparing the result checks count, order and text at once.
QStringList labels(const QList<ProvenanceStep>& steps) {
    QStringList result;
    for (const ProvenanceStep& step : steps) {
        result.append(step.label());
    }
    return result;
}

// A trace whose first element is the card's own node, followed by the given step.
QJsonObject traceOf(const QByteArray& step) {
    return jsonObject("{\"steps\":[" + QByteArray(R"({"kind":"node","label":"the card"})") + "," +
                      step + "]}");
}

} // namespace

class ProvenanceStepTest : public QObject {
    Q_OBJECT

private slots:
    void init() { home_.emplace(); }
    void cleanup() { home_.reset(); }

    // The first element is the card itself and never becomes a step.
    void stepCount_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("no steps member") << QByteArray("{}") << QStringList();
        QTest::newRow("empty") << QByteArray(R"({"steps":[]})") << QStringList();
        QTest::newRow("one") << QByteArray(R"({"steps":[{"kind":"a"}]})") << QStringList();
        QTest::newRow("two") << QByteArray(R"({"steps":[{"kind":"a"},{"kind":"b"}]})")
                             << QStringList{u"b"_s};
        QTest::newRow("three") << QByteArray(
                                      R"({"steps":[{"kind":"a"},{"kind":"b"},{"kind":"c"}]})")
                               << QStringList{u"b"_s, u"c"_s};
        // One element that is not an object empties the trace, so even the valid step "b" is gone.
        QTest::newRow("a string among steps")
            << QByteArray(R"({"steps":[{"kind":"a"},{"kind":"b"},"c"]})") << QStringList();
        QTest::newRow("steps as an object")
            << QByteArray(R"({"steps":{"kind":"a"}})") << QStringList();
    }
    void stepCount() {
        QFETCH(QByteArray, answer);
        QFETCH(QStringList, labels);
        // The fetched column hides the helper of the same name, hence the leading :: to reach the
        // function.
        QCOMPARE(::labels(ProvenanceStep::parseTrace(jsonObject(answer))), labels);
    }

    void label_data() {
        QTest::addColumn<QByteArray>("step");
        QTest::addColumn<QString>("label");
        const QString dot = u" \u00B7 "_s;
        QTest::newRow("page with a title")
            << QByteArray(
                   R"({"kind":"source_page","source":"notion","title":"Plans","source_id":"p1"})")
            << "notion" + dot + "Plans";
        QTest::newRow("page with an id only")
            << QByteArray(R"({"kind":"source_page","source":"notion","source_id":"p1"})")
            << "notion" + dot + "p1";
        // With nothing to go on, both halves have a fallback: "connector" for the source and
        // "synced page" for the title.
        QTest::newRow("page with nothing")
            << QByteArray(R"({"kind":"source_page"})") << "connector" + dot + "synced page";
        QTest::newRow("page with mistyped members")
            << QByteArray(R"({"kind":"source_page","source":1,"title":null,"source_id":2})")
            << "connector" + dot + "synced page";
        // An empty title still counts as a title, so source_id "p" is not used and the label ends
        // in the separator.
        QTest::newRow("page with an empty title")
            << QByteArray(R"({"kind":"source_page","source":"drive","title":"","source_id":"p"})")
            << "drive" + dot;
        QTest::newRow("node") << QByteArray(R"({"kind":"node","type":"belief","label":"rests"})")
                              << u"belief: rests"_s;
        // Underscores in the type become spaces, and a missing label reads "graph node". In the
        // next row the missing type reads "note".
        QTest::newRow("node type with underscores, no label")
            << QByteArray(R"({"kind":"node","type":"daily_check_in"})")
            << u"daily check in: graph node"_s;
        QTest::newRow("node with nothing")
            << QByteArray(R"({"kind":"node"})") << u"note: graph node"_s;
        QTest::newRow("other kind, source and time")
            << QByteArray(R"({"kind":"message","source":"imessage","at":"Tuesday"})")
            << "imessage" + dot + "Tuesday";
        // The kind stands in for a missing source.
        QTest::newRow("other kind, time only")
            << QByteArray(R"({"kind":"message","at":"Tuesday"})") << "message" + dot + "Tuesday";
        QTest::newRow("other kind alone") << QByteArray(R"({"kind":"message"})") << u"message"_s;
        // An empty source is not replaced by the kind, and it is left out together with its
        // separator, so the time stands alone.
        QTest::newRow("other kind, empty source")
            << QByteArray(R"({"kind":"message","source":"","at":"9:00"})") << u"9:00"_s;
        // A step without a kind is kept, with an empty label.
        QTest::newRow("no kind") << QByteArray(R"({"excerpt":"x"})") << u""_s;
        QTest::newRow("kind not a string")
            << QByteArray(R"({"kind":["node"],"at":"9:00"})") << u"9:00"_s;
        // "Node" is not taken for "node", so the type is ignored and the kind itself becomes the
        // label.
        QTest::newRow("case matters") << QByteArray(R"({"kind":"Node","type":"a_b"})") << u"Node"_s;
    }
    void label() {
        QFETCH(QByteArray, step);
        QFETCH(QString, label);
        // Expecting a list of exactly one label also proves that the card put in front by
        // traceOf() was dropped.
        QCOMPARE(labels(ProvenanceStep::parseTrace(traceOf(step))), QStringList{label});
    }

    void excerptAndIds() {
        const QJsonObject answer = jsonObject(
            R"({"steps":[{"excerpt":"own"},{"kind":"a","excerpt":"said so"},{"excerpt":4},{}]})");
        const QList<ProvenanceStep> steps = ProvenanceStep::parseTrace(answer);
        // Four elements give three steps. "own" belongs to the dropped card, while the numeric and
        // the missing excerpt both read as empty.
        QCOMPARE(steps.size(), 3);
        QCOMPARE(steps.at(0).excerpt(), u"said so"_s);
        QVERIFY(steps.at(1).excerpt().isEmpty());
        QVERIFY(steps.at(2).excerpt().isEmpty());

        // Fresh identifiers for every step of every parse.
        QSet<QUuid> ids;
        for (const ProvenanceStep& step : steps + ProvenanceStep::parseTrace(answer)) {
            QVERIFY(!step.id().isNull());
            ids.insert(step.id());
        }
        QCOMPARE(ids.size(), 6);
    }

private:
    std::optional<TestHome> home_;
};

QTEST_GUILESS_MAIN(ProvenanceStepTest)
#include "tst_provenancestep.moc"
