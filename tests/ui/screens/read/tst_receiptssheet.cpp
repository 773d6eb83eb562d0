/*
 * Checks which rows a ReceiptsSheet produces for a card and how it follows a connector trace from
 * request to answer. Small builders make the card JSON, and describe() flattens the rows to
 * strings so that a whole layout is compared as one list. The scripted client records each call
 * and holds traces until a test answers them, which lets a test look at the sheet while it is
 * loading or answer after another card was opened.
 */
#include "ReadFixtures.h"
#include "ReceiptsSheet.h"
#include "ScriptedReadClient.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using Kind = ReceiptsSheet::RowKind;

namespace {

// Type and strength default to empty, which leaves a receipt without an evidence line. Empty text
// also empties "supports", so the receipt has nothing to show at all.
QJsonObject receipt(const QString& text, const QString& support, const QString& type = {},
                    const QString& strength = {}) {
    return {{u"kind"_s, u"imessage"_s},
            {u"from"_s, u"Teo"_s},
            {u"text"_s, text},
            {u"claim_support"_s, support},
            {u"proof_type"_s, type},
            {u"proof_strength"_s, strength},
            {u"supports"_s, text.isEmpty() ? QString() : u"backs the read"_s}};
}

ThreadMoment withSheet(const QString& id, const QJsonObject& sheet) {
    return ReadFixtures::card(id, {{u"sheet"_s, sheet}});
}

// One line per row: its kind, then what it shows; a lead receipt is marked with "*".
QStringList describe(const QList<ReceiptsSheet::Row>& rows) {
    QStringList lines;
    for (const ReceiptsSheet::Row& row : rows) {
        // There is no default case: a new row kind adds no line here until it gets its own.
        switch (row.kind) {
        case Kind::Section:
            lines << u"section %1: %2"_s.arg(row.title, row.text);
            break;
        case Kind::Heading:
            lines << u"heading "_s + row.text;
            break;
        case Kind::Receipt:
            // All four values go into one arg() call, which replaces them in a single pass, so a
            // "%1" inside a receipt's text is left alone. Empty fields keep their separators, as
            // in "receipt two |  | backs the read".
            lines << u"receipt%1 %2 | %3 | %4"_s.arg(row.lead ? u"*"_s : QString(), row.text,
                                                     row.evidence, row.supports);
            break;
        case Kind::ConnectorState:
            lines << u"state "_s + row.text;
            break;
        case Kind::Step:
            lines << u"step %1 | %2"_s.arg(row.title, row.text);
            break;
        case Kind::Lens:
            lines << u"lens "_s + row.text;
            break;
        }
    }
    return lines;
}

// Puts the card's own node ahead of the given hops, so trace({}) still has one step and a trace
// with one hop has two.
QJsonObject trace(const QJsonArray& hops) {
    QJsonArray steps{QJsonObject{{u"kind"_s, u"node"_s}, {u"label"_s, u"the card itself"_s}}};
    for (const QJsonValue& hop : hops) {
        steps << hop;
    }
    return {{u"steps"_s, steps}};
}

// Spelled out in the test, so a change of wording in the sheet shows up as a failure.
const QString noTrail =
    u"No connector receipts for this person yet. Link iMessage sync to deepen the trail."_s;
const QString traceFailed = u"Could not load connector receipts. Try again."_s;

} // namespace

class ReceiptsSheetTest : public QObject {
    Q_OBJECT

private:
    // Shared with the sheet: the test keeps its own pointer to read the calls and answer the
    // waiting traces.
    std::shared_ptr<ScriptedReadClient> client_;
    std::unique_ptr<ReceiptsSheet> sheet_;

private slots:
    void init() {
        client_ = std::make_shared<ScriptedReadClient>();
        sheet_ = std::make_unique<ReceiptsSheet>(client_);
    }

    // A known kind gives its lower-case name plus "evidence". The suffix "· adjacent, weak" needs
    // both weak support and adjacent strength, whatever their case: weak with direct, or strong
    // with adjacent, goes without it. An unknown or missing kind gives an empty line, even when
    // both conditions for the suffix hold.
    void evidenceLine_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("support");
        QTest::addColumn<QString>("strength");
        QTest::addColumn<QString>("line");
        QTest::newRow("build") << u"build"_s << u"strong"_s << u"adjacent"_s << u"build evidence"_s;
        QTest::newRow("relationship, weak but direct")
            << u"relationship"_s << u"weak"_s << u"direct"_s << u"relationship evidence"_s;
        QTest::newRow("capitalised, weak and adjacent")
            << u"Logistics"_s << u"weak"_s << u"ADJACENT"_s
            << u"logistics evidence · adjacent, weak"_s;
        QTest::newRow("adjacent but strong")
            << u"other"_s << u"Strong"_s << u"adjacent"_s << u"other evidence"_s;
        QTest::newRow("an unknown kind never shows the suffix")
            << u"calendar"_s << u"weak"_s << u"adjacent"_s << QString();
        QTest::newRow("no kind") << QString() << u"strong"_s << QString() << QString();
    }

    void evidenceLine() {
        QFETCH(QString, type);
        QFETCH(QString, support);
        QFETCH(QString, strength);
        QFETCH(QString, line);
        // The receipt goes through a whole card, so its fields are parsed from JSON before
        // evidenceLine() reads them.
        const ThreadMoment moment = withSheet(
            u"w"_s, {{u"receipts"_s, QJsonArray{receipt(u"t"_s, support, type, strength)}}});
        QCOMPARE(ReceiptsSheet::evidenceLine(moment.sheet().receipts().first()), line);
    }

    void rows_data() {
        QTest::addColumn<QJsonObject>("sheet");
        QTest::addColumn<QStringList>("rows");

        // Only the first receipt leads under "Best proof". The second is strong too, yet it goes
        // with the weak one under "More from your texts". The JSON gives "read" before the
        // receipts, but its section comes after them.
        QTest::newRow("everything, in order")
            << QJsonObject{{u"what_we_saw"_s, u"saw"_s},
                           {u"read"_s, u"why"_s},
                           {u"lens"_s, u"lens"_s},
                           {u"receipts"_s,
                            QJsonArray{receipt(u"one"_s, u"strong"_s, u"build"_s),
                                       receipt(u"two"_s, u"STRONG"_s),
                                       receipt(u"three"_s, u"weak"_s, u"other"_s, u"adjacent"_s)}}}
            << QStringList{u"section The read: saw"_s,
                           u"heading Best proof"_s,
                           u"receipt* one | build evidence | backs the read"_s,
                           u"heading More from your texts"_s,
                           u"receipt two |  | backs the read"_s,
                           u"receipt three | other evidence · adjacent, weak | backs the read"_s,
                           u"section Why the card says that: why"_s,
                           u"lens lens"_s};
        // Without a strong receipt the heading changes to "Closest signal" and no row is marked as
        // lead.
        QTest::newRow("one receipt that is not strong")
            << QJsonObject{{u"receipts"_s, QJsonArray{receipt(u"only"_s, u"partial"_s)}}}
            << QStringList{u"heading Closest signal"_s, u"receipt only |  | backs the read"_s};
        // Strength alone decides the heading and the lead mark here, even though every field of
        // the row is blank.
        QTest::newRow("an empty receipt still shows its text line")
            << QJsonObject{{u"receipts"_s, QJsonArray{receipt(QString(), u"strong"_s)}}}
            << QStringList{u"heading Best proof"_s, u"receipt*  |  | "_s};
        QTest::newRow("nothing but the lens")
            << QJsonObject{{u"lens"_s, u"through work"_s}} << QStringList{u"lens through work"_s};
        QTest::newRow("nothing at all") << QJsonObject() << QStringList();
    }

    void rows() {
        QFETCH(QJsonObject, sheet);
        QFETCH(QStringList, rows);
        sheet_->open(withSheet(u"w"_s, sheet));
        QCOMPARE(describe(sheet_->rows()), rows);
        // These sheets carry no trace node id, so opening them must not ask the client for
        // anything.
        QCOMPARE(client_->calls, QStringList());
    }

    // The connector section over a trace's life: asked for once per opening, then one of the
    // three answers.
    void provenance_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QStringList>("rows");
        // Every answer keeps this heading; only the rows under it differ.
        const QStringList heading{u"heading From your connectors"_s};
        // A step is titled by its source, with the page title added after a dot when there is one.
        // The excerpt is the text, and it stays empty for the second step.
        QTest::newRow("several steps")
            << false
            << trace({QJsonObject{{u"source"_s, u"notes"_s}, {u"excerpt"_s, u"studio rent"_s}},
                      QJsonObject{{u"kind"_s, u"source_page"_s},
                                  {u"source"_s, u"drive"_s},
                                  {u"title"_s, u"Plan"_s}}})
            << heading + QStringList{u"step notes | studio rent"_s, u"step drive · Plan | "_s};
        // The only step is the card's own node, which is not a connector source, so the sheet says
        // there is no trail rather than listing it.
        QTest::newRow("one step is the card's own node: no trail")
            << false << trace({}) << heading + QStringList{u"state "_s + noTrail};
        QTest::newRow("failed") << true << QJsonObject()
                                << heading + QStringList{u"state "_s + traceFailed};
    }

    void provenance() {
        QFETCH(bool, fails);
        QFETCH(QJsonObject, answer);
        QFETCH(QStringList, rows);
        sheet_->open(withSheet(u"w"_s, {{u"meta"_s, QJsonObject{{u"trace_node_id"_s, u"n1"_s}}}}));
        QCOMPARE(client_->calls, QStringList{u"trace n1"_s});
        // Checked before any answer is given: open() itself must send the request and show the
        // loading row.
        QCOMPARE(describe(sheet_->rows()), (QStringList{u"heading From your connectors"_s,
                                                        u"state Tracing connector sources…"_s}));
        if (fails) {
            ScriptedReadClient::fail(client_->traces, u"HTTP 500"_s);
        } else {
            ScriptedReadClient::succeed(client_->traces, ProvenanceStep::parseTrace(answer));
        }
        QCOMPARE(describe(sheet_->rows()), rows);
    }

    void failureBeforeSendingIsShown() {
        // The client now fails inside the call, while open() is still running. If the sheet set
        // its loading flag after asking, it would overwrite the failure and show a trace that
        // never ends.
        client_->failNow = u"not signed in"_s;
        sheet_->open(withSheet(u"w"_s, {{u"meta"_s, QJsonObject{{u"trace_node_id"_s, u"n"_s}}}}));
        QVERIFY(sheet_->trace().failed);
        QVERIFY(!sheet_->trace().loading);
    }

    // Card A's late trace must not land under card B's proof, nor under A's own second opening.
    void staleTraceIsDropped() {
        const auto traced = [](const QString& id, const QString& node) {
            return withSheet(id, {{u"meta"_s, QJsonObject{{u"trace_node_id"_s, node}}}});
        };
        sheet_->open(traced(u"a"_s, u"na"_s));
        // Closing does not answer the first trace, so two are waiting once the second card is
        // open.
        sheet_->close();
        sheet_->open(traced(u"b"_s, u"nb"_s));
        // Waiting traces are answered in the order they were asked for, so this failure belongs to
        // card a. Card b must go on loading as if nothing had come.
        ScriptedReadClient::fail(client_->traces, u"late"_s);
        QCOMPARE(sheet_->moment()->id(), u"b"_s);
        QVERIFY(sheet_->trace().loading);
        QVERIFY(!sheet_->trace().failed);

        ScriptedReadClient::succeed(
            client_->traces, ProvenanceStep::parseTrace(trace({QJsonObject{{u"at"_s, u"b"_s}}})));
        // The trace was built with two steps, the card's node and one hop, and only the hop is
        // kept.
        QCOMPARE(sheet_->trace().steps.size(), 1);

        // A fresh opening of the same card asks again and ignores nothing of its own.
        sheet_->open(traced(u"b"_s, u"nb"_s));
        // The earlier steps go as soon as the card is opened again, even with no close() in
        // between. The node is also asked for a second time, so the old answer is not reused for
        // the same card.
        QVERIFY(sheet_->trace().steps.isEmpty());
        QCOMPARE(client_->calls, (QStringList{u"trace na"_s, u"trace nb"_s, u"trace nb"_s}));
    }

    void closing() {
        QSignalSpy changed(sheet_.get(), &ReceiptsSheet::changed);
        // This card has no trace node id, so no loading or answer can add to the signal count
        // below.
        sheet_->open(withSheet(u"w"_s, {{u"read"_s, u"why"_s}}));
        QVERIFY(sheet_->isOpen());
        sheet_->close();
        QVERIFY(!sheet_->isOpen());
        QVERIFY(sheet_->rows().isEmpty());
        sheet_->close();
        // One signal for opening and one for the first close; closing a sheet that is already
        // closed stays silent.
        QCOMPARE(changed.size(), 2);
    }
};

QTEST_GUILESS_MAIN(ReceiptsSheetTest)
#include "tst_receiptssheet.moc"
