#include "LaunchMessage.h"

#include <QDataStream>
#include <QtEndian>
#include <QtTest>

using namespace Qt::StringLiterals;
using LaunchMessage::Reader;

Q_DECLARE_METATYPE(LaunchMessage::Reader::State)

namespace {

QByteArray header(quint32 value) {
    const quint32 big = qToBigEndian(value);
    return QByteArray(reinterpret_cast<const char*>(&big), sizeof big);
}

// `count` arguments of `bytes` bytes each, as a launch would send them.
QByteArray arguments(quint32 count, quint32 bytes) {
    QByteArray message = header(count);
    for (quint32 i = 0; i < count; ++i) {
        message += header(bytes) + QByteArray(qsizetype(bytes), 'a');
    }
    return message;
}

// Feeds the bytes in pieces of `piece` until the reader stops taking them; returns what it took.
qsizetype feedInPieces(Reader& reader, const QByteArray& bytes, qsizetype piece) {
    qsizetype taken = 0;
    while (taken < bytes.size() && reader.state() == Reader::State::reading) {
        taken += reader.feed(
            QByteArrayView(bytes).sliced(taken).first(qMin(piece, bytes.size() - taken)));
    }
    return taken;
}

} // namespace

class LaunchMessageTest : public QObject {
    Q_OBJECT

private slots:
    // However the bytes arrive, the arguments come out as they went in, and nothing after the
    // message is taken.
    void readsWhatWasSent_data() {
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("no arguments") << QStringList{};
        QTest::newRow("one empty argument") << QStringList{QString()};
        QTest::newRow("a link and a flag")
            << QStringList{u"orlune-mcp://provision?key=abc"_s, u"--flag"_s};
        QTest::newRow("outside the basic plane") << QStringList{u"caf\u00e9 \U0001F33F"_s, u""_s};
    }

    void readsWhatWasSent() {
        QFETCH(QStringList, sent);
        const QByteArray message = LaunchMessage::encode(sent);
        // Launches of an earlier version wrote the list with QDataStream.
        QByteArray streamed;
        QDataStream stream(&streamed, QIODevice::WriteOnly);
        stream << sent;
        QCOMPARE(message, streamed);

        for (const qsizetype piece : {message.size() + 5, qsizetype(1), qsizetype(3)}) {
            Reader reader;
            QCOMPARE(feedInPieces(reader, message + "more", piece), message.size());
            QCOMPARE(reader.state(), Reader::State::complete);
            QCOMPARE(reader.arguments(), sent);
            QCOMPARE(reader.feed("more"), 0);
        }
    }

    // A message is refused at the first byte that puts it past a limit, and the reader takes
    // nothing after that: it never holds more than the cap, however much a peer sends.
    void limits_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<Reader::State>("state");
        QTest::addColumn<qsizetype>("taken");

        constexpr qsizetype cap = LaunchMessage::maxBytes;
        const QByteArray wholeCap = header(1) + header(cap - 8) + QByteArray(cap - 8, 'a');
        QTest::newRow("as many arguments as allowed")
            << arguments(LaunchMessage::maxArguments, 2) << Reader::State::complete
            << arguments(LaunchMessage::maxArguments, 2).size();
        QTest::newRow("one argument more") << arguments(LaunchMessage::maxArguments + 1, 2)
                                           << Reader::State::tooManyArguments << qsizetype(4);
        QTest::newRow("a count claiming billions")
            << header(0xfffffff0) << Reader::State::tooManyArguments << qsizetype(4);
        QTest::newRow("exactly the cap") << wholeCap << Reader::State::complete << cap;
        QTest::newRow("an argument two bytes longer")
            << header(1) + header(cap - 6) + QByteArray(cap - 6, 'a') << Reader::State::tooLong
            << qsizetype(8);
        QTest::newRow("an argument claiming gigabytes")
            << header(1) + header(0xfffffff0) << Reader::State::tooLong << qsizetype(8);
        QTest::newRow("a stream of arguments past the cap")
            << arguments(LaunchMessage::maxArguments, 1000) << Reader::State::tooLong
            << 4 + (cap - 4) / 1004 * 1004 + 4;
        QTest::newRow("the next argument's length past the cap")
            << header(2) + header(cap - 10) + QByteArray(cap - 10, 'a') + header(0)
            << Reader::State::tooLong << cap - 2;
        QTest::newRow("an odd length")
            << header(1) + header(3) + "abc" << Reader::State::malformed << qsizetype(8);
    }

    void limits() {
        QFETCH(QByteArray, message);
        QFETCH(Reader::State, state);
        QFETCH(qsizetype, taken);
        // Pieces of the size the running app reads.
        Reader reader;
        QCOMPARE(feedInPieces(reader, message + QByteArray(1 << 16, 'x'), 4096), taken);
        QCOMPARE(reader.state(), state);
        QCOMPARE(reader.size(), taken);
        QVERIFY(reader.size() <= LaunchMessage::maxBytes);
        QCOMPARE(reader.feed("more"), 0);
    }
};

QTEST_GUILESS_MAIN(LaunchMessageTest)
#include "tst_launchmessage.moc"
