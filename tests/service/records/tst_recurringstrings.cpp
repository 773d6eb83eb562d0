/*
 * Tests that RecurringStrings returns the right text even when slots are reused, and that it
 * shares storage for short repeated values but not for long ones.
 */
#include "RecurringStrings.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class RecurringStringsTest : public QObject {
    Q_OBJECT

private slots:
    // Far more texts than slots, of every length around the limit: each comes back as itself,
    // whichever text held its slot before.
    void eachTextComesBackAsItself() {
        RecurringStrings strings;
        QList<QByteArray> texts{QByteArray()};
        for (int i = 0; i < 2000; ++i) {
            // For i = 3, 23757 is "ibx" in base 36, padded to "ibx.".
            texts.append(QByteArray::number(i * 7919, 36).leftJustified(1 + i % 20, '.'));
        }
        // The second round meets slots already filled by the first.
        for (int round = 0; round < 2; ++round) {
            for (const QByteArray& text : texts) {
                QCOMPARE(strings.get(QLatin1StringView(text)), QString::fromLatin1(text));
            }
        }
    }

    void aShortValueReadAgainIsShared() {
        RecurringStrings strings;
        const QString first = strings.get("toward"_L1);
        const QString again = strings.get("toward"_L1);
        QCOMPARE(again, u"toward"_s);
        // Equal data pointers prove sharing.
        QCOMPARE(again.constData(), first.constData());

        const QByteArray longer(RecurringStrings::longest + 1, 'a');
        // Both temporaries live until the comparison ends, so their addresses cannot coincide by
        // reuse.
        QVERIFY(strings.get(QLatin1StringView(longer)).constData() !=
                strings.get(QLatin1StringView(longer)).constData());
    }
};

QTEST_GUILESS_MAIN(RecurringStringsTest)
#include "tst_recurringstrings.moc"
