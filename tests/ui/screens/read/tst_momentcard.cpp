/*
 * Checks the helpers that turn moment data into card text and tones, then the values the deck
 * model exposes for those cards. The small builders at the top pass JSON through the real parsers,
 * so the helpers receive the same types as in the application. Most checks are tables: a function
 * ending in _data fills the rows, and its partner fetches one row and compares one result. The
 * last test builds a whole deck and reads it back by role name. No state is kept between tests, so
 * their order does not matter.
 */
#include "MomentCard.h"
#include "MomentDeckModel.h"
#include "ReadFixtures.h"
#include "TextClusters.h"

#include <QJsonArray>
#include <QtTest>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;
using ReadFixtures::card;
using Tone = MomentCard::Tone;

namespace {

using Int = std::numeric_limits<qint64>;

// Counts whole clusters, not code units: 140 repeats of an emoji stored as a surrogate pair give a
// string of 280 QChars.
QString repeated(const QString& cluster, int times) {
    QString text;
    for (int i = 0; i < times; ++i) {
        text += cluster;
    }
    return text;
}

// `support` goes in unchanged, which lets rows vary its capitalisation.
QJsonObject receipt(const QString& support, const QString& text) {
    return {{u"claim_support"_s, support}, {u"text"_s, text}};
}

// The id "w" does not start with "anchor", so card() builds a weave moment; receipts are nested
// under "sheet".
ThreadMoment withReceipts(const QJsonArray& receipts) {
    return card(u"w"_s, {{u"sheet"_s, QJsonObject{{u"receipts"_s, receipts}}}});
}

// The tracked weeks are fixed at 6, which is why the expected counts lines below end in "6 weeks".
Convergence convergence(qint64 toward, qint64 away, const QString& direction = u"closing"_s) {
    QJsonObject object{{u"summary"_s, u"closer"_s},
                       {u"toward"_s, toward},
                       {u"away"_s, away},
                       {u"weeks_tracked"_s, 6}};
    // A null string leaves the key out altogether, while an empty but non-null one would still be
    // inserted. Rows pass QString() to get a convergence with no direction.
    if (!direction.isNull()) {
        object.insert(u"direction"_s, direction);
    }
    // The parse result is dereferenced unchecked, so the object above must stay one that the
    // parser accepts.
    return *Convergence::parse(object);
}

} // namespace

class MomentCardTest : public QObject {
    Q_OBJECT

private slots:
    void shortenCountsGraphemeClusters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("expected");
        const QString ellipsis = u"…"_s;
        const QString emoji = u"😀"_s;                // a surrogate pair
        const QString accented = u"e\u0301"_s;       // e and a combining acute accent
        const QString family = u"👩\u200d👩\u200d👧"_s; // one cluster of three emoji
        const QString flag = u"🇳🇿"_s;                // two regional indicators

        QTest::newRow("140 letters stay whole")
            << repeated(u"a"_s, 140) << 140 << repeated(u"a"_s, 140);
        // The ellipsis counts towards the limit: 139 letters plus "…" make 140.
        QTest::newRow("141 letters end in an ellipsis")
            << repeated(u"a"_s, 141) << 140 << repeated(u"a"_s, 139) + ellipsis;
        QTest::newRow("140 emoji outside the BMP stay whole")
            << repeated(emoji, 140) << 140 << repeated(emoji, 140);
        // Cutting at 139 code units would keep 69 pairs and half of the 70th, leaving a broken
        // character; the limit has to count pairs as one.
        QTest::newRow("141 emoji are cut between pairs")
            << repeated(emoji, 141) << 140 << repeated(emoji, 139) + ellipsis;
        QTest::newRow("combining marks stay on their letter")
            << repeated(accented, 141) << 140 << repeated(accented, 139) + ellipsis;
        QTest::newRow("140 combined letters are 280 code units, still whole")
            << repeated(accented, 140) << 140 << repeated(accented, 140);
        // The text is four clusters: a, b and two families. A limit of 3 leaves two clusters and
        // the ellipsis, so neither family is split at a joiner.
        QTest::newRow("joined emoji count once")
            << u"ab"_s + family + family << 3 << u"ab"_s + ellipsis;
        // Four flags are eight regional indicators but four clusters, so two flags and the
        // ellipsis fill the limit of 3.
        QTest::newRow("a flag is one character")
            << repeated(flag, 4) << 3 << repeated(flag, 2) + u"…"_s;
        QTest::newRow("empty") << QString() << 140 << QString();
        // With room for one cluster the ellipsis takes it, and no letter is left.
        QTest::newRow("a limit of one") << u"ab"_s << 1 << ellipsis;
    }

    void shortenCountsGraphemeClusters() {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QString, expected);
        QCOMPARE(TextClusters::shorten(text, limit), expected);
    }

    void leadReceipt_data() {
        QTest::addColumn<QJsonArray>("receipts");
        QTest::addColumn<std::optional<QString>>("quote");
        QTest::newRow("no receipts") << QJsonArray() << std::optional<QString>();
        // The weak receipt is passed over although it comes first, and "Strong" matches whatever
        // its capitals.
        QTest::newRow("the first strong one, trimmed")
            << QJsonArray{receipt(u"weak"_s, u"weak"_s), receipt(u"Strong"_s, u"\n  first \t"_s),
                          receipt(u"strong"_s, u"second"_s)}
            << std::optional(u"first"_s);
        QTest::newRow("a blank strong one gives way to the next strong one")
            << QJsonArray{receipt(u"strong"_s, u" \n\t "_s), receipt(u"partial"_s, u"partial"_s),
                          receipt(u"STRONG"_s, u"next"_s)}
            << std::optional(u"next"_s);
        // The expected value is an absent quote, not an empty one; comparing optionals keeps the
        // two apart.
        QTest::newRow("never to a weaker one")
            << QJsonArray{receipt(u"strong"_s, u"   "_s), receipt(u"partial"_s, u"has text"_s)}
            << std::optional<QString>();
        // Trimming leaves 150 letters, cut to 139 and an ellipsis. Cutting first would let the two
        // leading spaces use up the limit and leave only 137 letters.
        QTest::newRow("a long quote is cut after trimming")
            << QJsonArray{receipt(u"strong"_s, u"  "_s + repeated(u"é"_s, 150) + u"  "_s)}
            << std::optional(repeated(u"é"_s, 139) + u"…"_s);
    }

    void leadReceipt() {
        QFETCH(QJsonArray, receipts);
        QFETCH(std::optional<QString>, quote);
        QCOMPARE(MomentCard::leadReceiptText(withReceipts(receipts)), quote);
    }

    void convergenceCounts_data() {
        QTest::addColumn<qint64>("toward");
        QTest::addColumn<qint64>("away");
        QTest::addColumn<QString>("counts");
        QTest::newRow("both counted") << qint64(3) << qint64(1) << u"3 toward · 1 away · 6 weeks"_s;
        QTest::newRow("nothing counted") << qint64(0) << qint64(0) << QString();
        QTest::newRow("one away") << qint64(0) << qint64(1) << u"0 toward · 1 away · 6 weeks"_s;
        // The sum decides, not the single values: -1 + 1 is 0, so no line is expected although
        // neither count is zero.
        QTest::newRow("a sum of zero") << qint64(-1) << qint64(1) << QString();
        // The true sum does not fit in a qint64, yet the line must still appear. One arg() call
        // fills both places because it replaces every %1.
        QTest::newRow("a sum past the largest count")
            << Int::max() << Int::max() << u"%1 toward · %1 away · 6 weeks"_s.arg(Int::max());
        QTest::newRow("a sum below the smallest") << Int::min() << Int::min() << QString();
        QTest::newRow("extremes summing to -1") << Int::max() << Int::min() << QString();
        QTest::newRow("extremes summing to 0") << Int::min() + 1 << Int::max() << QString();
        // The sum is 1, so the line shows, even with a hugely negative first count.
        QTest::newRow("extremes summing to 1")
            << Int::min() + 2 << Int::max()
            << u"%1 toward · %2 away · 6 weeks"_s.arg(Int::min() + 2).arg(Int::max());
    }

    void convergenceCounts() {
        QFETCH(qint64, toward);
        QFETCH(qint64, away);
        QFETCH(QString, counts);
        // An absent line is turned into an empty string, so the table can hold plain strings.
        QCOMPARE(MomentCard::convergenceCounts(convergence(toward, away)).value_or(QString()),
                 counts);
    }

    void tones_data() {
        QTest::addColumn<QString>("direction");
        QTest::addColumn<Tone>("tone");
        QTest::newRow("closing") << u"closing"_s << Tone::Accent;
        QTest::newRow("widening") << u"widening"_s << Tone::Widening;
        QTest::newRow("holding") << u"holding"_s << Tone::Secondary;
        QTest::newRow("no direction") << QString() << Tone::Secondary;
        // Directions match exactly, unlike receipt support, where "STRONG" counts as strong.
        QTest::newRow("case matters") << u"Closing"_s << Tone::Secondary;
    }

    void tones() {
        QFETCH(QString, direction);
        QFETCH(Tone, tone);
        // The counts stay at 1 and 0 so that only the direction varies.
        QCOMPARE(MomentCard::convergenceTone(convergence(1, 0, direction)), tone);
    }

    // What the deck model hands the cards, read through its role names as QML does.
    void deckRoles() {
        const QJsonObject stats{{u"summary"_s, u"closer"_s}, {u"toward"_s, 0}, {u"away"_s, 0}};
        const QJsonArray facets{
            QJsonObject{{u"facet"_s, u"teo"_s}, {u"summary"_s, u"calls"_s}},
            QJsonObject{{u"facet"_s, u"hands"_s},
                        {u"summary"_s, u"studio"_s},
                        {u"streak_dir"_s, u"away"_s},
                        {u"direction"_s, u"closing"_s}},
            QJsonObject{{u"facet"_s, u"work"_s}, {u"summary"_s, u""_s}},
        };
        MomentDeckModel model;
        // Row 0 has facets and a convergence, row 1 a convergence only, row 2 feedback without a
        // read check, and row 3 a read check with two weak receipts. The final 0 makes row 0 the
        // active one.
        model.setMoments(
            {card(u"anchor-1"_s, {{u"convergence"_s, stats}, {u"facet_convergence"_s, facets}}),
             card(u"anchor-2"_s, {{u"convergence"_s, stats}}),
             card(u"w-1"_s, {{u"read_feedback"_s, u"noted"_s}, {u"read_sharpness"_s, u""_s}}),
             card(u"w-2"_s, {{u"read_checked"_s, true},
                             {u"read_feedback"_s, u"noted"_s},
                             {u"sheet"_s, QJsonObject{{u"receipts"_s,
                                                       QJsonArray{receipt(u"weak"_s, u"x"_s),
                                                                  receipt(u"weak"_s, u"y"_s)}}}}})},
            0);
        const QHash<int, QByteArray> names = model.roleNames();
        // Looks the role number up from its name. QHash::key() gives 0 for an unknown name, so a
        // renamed role shows up as a wrong value, not as a lookup error.
        const auto role = [&](int row, const QByteArray& name) {
            return model.data(model.index(row), names.key(name));
        };

        // The facet row beats the convergence row; a facet without a summary is dropped.
        QCOMPARE(role(0, "stats").toInt(), int(MomentCard::Stats::Facets));
        const QVariantList facetRows = role(0, "facets").toList();
        QCOMPARE(facetRows.size(), 2);
        // This facet carries neither a streak nor a direction, and the accent tone is expected for
        // it.
        QCOMPARE(facetRows[0].toMap().value(u"tone"_s).toInt(), int(Tone::Accent));
        // The "away" streak outweighs the "closing" direction given in the same facet.
        QCOMPARE(facetRows[1].toMap().value(u"tone"_s).toInt(), int(Tone::Widening));
        // Without facets the convergence row shows, and at 0/0 without its counts line.
        QCOMPARE(role(1, "stats").toInt(), int(MomentCard::Stats::Convergence));
        QCOMPARE(role(1, "convergenceSummary").toString(), u"closer"_s);
        QVERIFY(role(1, "convergenceCounts").toString().isEmpty());
        QCOMPARE(role(1, "convergenceTone").toInt(), int(Tone::Secondary));
        QCOMPARE(role(2, "stats").toInt(), int(MomentCard::Stats::NoStats));
        // Feedback shows only on a read-checked card; the proof button only with receipts.
        QVERIFY(role(2, "readFeedback").toString().isEmpty());
        QCOMPARE(role(3, "readFeedback").toString(), u"noted"_s);
        QVERIFY(role(2, "proofLabel").toString().isEmpty());
        // The label counts both receipts although they are weak, while the lead receipt below
        // stays empty because none is strong.
        QCOMPARE(role(3, "proofLabel").toString(), u"See proof · 2"_s);
        QVERIFY(role(3, "leadReceipt").toString().isEmpty());
        QVERIFY(role(0, "isAnchor").toBool());
        QVERIFY(!role(2, "isAnchor").toBool());
        QVERIFY(role(0, "active").toBool());
        QVERIFY(!role(1, "active").toBool());
    }
};

// Runs on a QCoreApplication, without a GUI. The .moc include below is needed because the Q_OBJECT
// class is declared in this source file.
QTEST_GUILESS_MAIN(MomentCardTest)
#include "tst_momentcard.moc"
