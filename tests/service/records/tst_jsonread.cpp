/*
 * Checks how JsonRead turns members of a QJsonObject into typed values. Most tests are tables: a
 * row gives the JSON text of one value, withMember() wraps it as member "v", and the test reads it
 * back, often both as an optional and with a fallback. A missing member and one of the wrong type
 * must give the same result. The members() test takes whole objects instead, and compares a lookup
 * of several keys at once with single lookups.
 */
#include "JsonFixture.h"
#include "JsonRead.h"
#include "TestHome.h"

#include <QJsonArray>
#include <QtTest>
#include <array>
#include <optional>

using namespace Qt::StringLiterals;

// QTest::addColumn() accepts only types known to the meta-type system, and the macro has to stand
// at global scope, before the first use of the type.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

// Each case is the JSON text of the member "v"; an empty text leaves the member out.
QJsonObject withMember(const QByteArray& value) {
    // The value is pasted in as raw JSON: 1 gives {"v":1}, and a string has to bring its own
    // quotes.
    return jsonObject(value.isEmpty() ? QByteArray("{}") : "{\"v\":" + value + "}");
}

} // namespace

class JsonReadTest : public QObject {
    Q_OBJECT

private slots:
    // An optional can be filled and emptied again, so each test function and data row gets a new
    // TestHome, which is destroyed before the next one is made.
    void init() { home_.emplace(); }
    void cleanup() { home_.reset(); }

    void strings_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<QString>>("expected");
        QTest::newRow("string") << QByteArray(R"("a b")") << std::optional(u"a b"_s);
        // An empty string is a value, so string() must return it here and not the fallback.
        QTest::newRow("empty string is present") << QByteArray(R"("")") << std::optional(u""_s);
        // The raw literal leaves the escapes to the JSON parser, which must join the surrogates
        // D83D and DE00 into U+1F600. The next row holds the same text as plain UTF-8 bytes.
        QTest::newRow("non-ASCII") << QByteArray(R"("caf\u00e9 \ud83d\ude00")")
                                   << std::optional(u"caf\u00e9 \U0001F600"_s);
        QTest::newRow("non-ASCII, unescaped") << QByteArray("\"caf\xc3\xa9 \xf0\x9f\x98\x80\"")
                                              << std::optional(u"caf\u00e9 \U0001F600"_s);
        QTest::newRow("escaped ASCII")
            << QByteArray("\"a\\u0062c\\t\\\"\"") << std::optional(u"abc\t\""_s);
        QTest::newRow("longer than a recurring value")
            << QByteArray(R"("you kept coming back to the move")")
            << std::optional(u"you kept coming back to the move"_s);
        QTest::newRow("missing") << QByteArray() << std::optional<QString>();
        QTest::newRow("null") << QByteArray("null") << std::optional<QString>();
        QTest::newRow("number") << QByteArray("1") << std::optional<QString>();
        QTest::newRow("bool") << QByteArray("true") << std::optional<QString>();
        QTest::newRow("array of one string") << QByteArray(R"(["a"])") << std::optional<QString>();
        // The inner object has a "v" of its own, so this also shows that the lookup does not go
        // down a level.
        QTest::newRow("object") << QByteArray(R"({"v":"a"})") << std::optional<QString>();
    }
    void strings() {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<QString>, expected);
        const QJsonObject object = withMember(value);
        QCOMPARE(JsonRead::optionalString(object, u"v"), expected);
        // The fallback must appear in exactly those rows where the optional is empty, which ties
        // the two forms together.
        QCOMPARE(JsonRead::string(object, u"v", u"fallback"_s), expected.value_or(u"fallback"_s));
    }

    void integers_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<std::optional<qint64>>("expected");
        QTest::newRow("integer") << QByteArray("42") << std::optional<qint64>(42);
        QTest::newRow("negative") << QByteArray("-7") << std::optional<qint64>(-7);
        QTest::newRow("zero") << QByteArray("0") << std::optional<qint64>(0);
        // What counts is the value, not how it is written: 3.0 and 1e3 are whole numbers and are
        // accepted.
        QTest::newRow("whole fraction") << QByteArray("3.0") << std::optional<qint64>(3);
        QTest::newRow("exponent") << QByteArray("1e3") << std::optional<qint64>(1000);
        // Past 2^53 a double would round to a neighbouring value.
        QTest::newRow("exact past 2^53")
            << QByteArray("9007199254740993") << std::optional<qint64>(9007199254740993LL);
        QTest::newRow("largest") << QByteArray("9223372036854775807")
                                 << std::optional<qint64>(std::numeric_limits<qint64>::max());
        QTest::newRow("smallest") << QByteArray("-9223372036854775808")
                                  << std::optional<qint64>(std::numeric_limits<qint64>::min());
        // This is 2^63, one more than the largest qint64. Converted to double, that largest value
        // rounds up to 2^63 as well, so a range check in doubles that allows equality would
        // wrongly let this through.
        QTest::newRow("just past largest")
            << QByteArray("9223372036854775808") << std::optional<qint64>();
        // The number is whole but far out of range, and casting such a double to an integer is
        // undefined, so the range must be checked before any cast.
        QTest::newRow("huge") << QByteArray("1e300") << std::optional<qint64>();
        QTest::newRow("fraction") << QByteArray("2.5") << std::optional<qint64>();
        // Cutting off the fraction would give 0, a believable value; the empty result shows that
        // fractions are refused, not rounded.
        QTest::newRow("negative zero fraction") << QByteArray("-0.5") << std::optional<qint64>();
        QTest::newRow("digits in a string") << QByteArray(R"("42")") << std::optional<qint64>();
        QTest::newRow("bool") << QByteArray("true") << std::optional<qint64>();
        QTest::newRow("null") << QByteArray("null") << std::optional<qint64>();
        QTest::newRow("missing") << QByteArray() << std::optional<qint64>();
    }
    void integers() {
        QFETCH(QByteArray, value);
        QFETCH(std::optional<qint64>, expected);
        const QJsonObject object = withMember(value);
        QCOMPARE(JsonRead::optionalInteger(object, u"v"), expected);
        // No row holds -99, so a fallback cannot be mistaken for a number that was read.
        QCOMPARE(JsonRead::integer(object, u"v", -99), expected.value_or(-99));
    }

    void booleans_data() {
        QTest::addColumn<QByteArray>("value");
        // One default alone could not tell a value that was read from one that was ignored. The
        // number 0 gives false with a false default, just like a real false, but true with a true
        // default.
        QTest::addColumn<bool>("whenFalseByDefault");
        QTest::addColumn<bool>("whenTrueByDefault");
        QTest::newRow("true") << QByteArray("true") << true << true;
        QTest::newRow("false") << QByteArray("false") << false << false;
        QTest::newRow("one") << QByteArray("1") << false << true;
        QTest::newRow("zero") << QByteArray("0") << false << true;
        QTest::newRow("string true") << QByteArray(R"("true")") << false << true;
        // The text is not interpreted: with a true default, the string "false" gives true.
        QTest::newRow("string false") << QByteArray(R"("false")") << false << true;
        QTest::newRow("null") << QByteArray("null") << false << true;
        QTest::newRow("missing") << QByteArray() << false << true;
    }
    void booleans() {
        QFETCH(QByteArray, value);
        QFETCH(bool, whenFalseByDefault);
        QFETCH(bool, whenTrueByDefault);
        const QJsonObject object = withMember(value);
        QCOMPARE(JsonRead::boolean(object, u"v"), whenFalseByDefault);
        QCOMPARE(JsonRead::boolean(object, u"v", true), whenTrueByDefault);
    }

    void objectMembers_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("object") << QByteArray(R"({"a":1,"b":2})") << true
                                << QStringList{u"a"_s, u"b"_s};
        // An empty object and a missing one both have no keys, so only the "present" column tells
        // them apart.
        QTest::newRow("empty object") << QByteArray("{}") << true << QStringList();
        QTest::newRow("array of an object") << QByteArray(R"([{"a":1}])") << false << QStringList();
        QTest::newRow("string") << QByteArray(R"("{}")") << false << QStringList();
        QTest::newRow("null") << QByteArray("null") << false << QStringList();
        QTest::newRow("missing") << QByteArray() << false << QStringList();
    }
    void objectMembers() {
        QFETCH(QByteArray, value);
        QFETCH(bool, present);
        QFETCH(QStringList, keys);
        const QJsonObject object = withMember(value);
        const std::optional<QJsonObject> member = JsonRead::optionalObject(object, u"v");
        QCOMPARE(member.has_value(), present);
        // object() gives an empty object for a missing or wrong member, so its keys can be read
        // without a check.
        QCOMPARE(JsonRead::object(object, u"v").keys(), keys);
    }

    // A single element of the wrong type drops the whole array, never just that element.
    void arrays_data() {
        QTest::addColumn<QByteArray>("value");
        // Both readers run on every row, so an array that suits one of them must come out empty
        // from the other.
        QTest::addColumn<int>("objectCount");
        QTest::addColumn<QStringList>("strings");
        // Only the type of the elements themselves matters; the array inside the third object does
        // no harm.
        QTest::newRow("objects") << QByteArray(R"([{"a":1},{},{"b":[1]}])") << 3 << QStringList();
        QTest::newRow("strings") << QByteArray(R"(["a","","c"])") << 0
                                 << QStringList{u"a"_s, u""_s, u"c"_s};
        QTest::newRow("empty array") << QByteArray("[]") << 0 << QStringList();
        // Skipping just the bad element would give 2 here. The next row has the number in front,
        // so the result does not depend on where the bad element stands.
        QTest::newRow("objects and a number") << QByteArray(R"([{},{},3])") << 0 << QStringList();
        QTest::newRow("number first") << QByteArray(R"([3,{},{}])") << 0 << QStringList();
        QTest::newRow("objects and a null") << QByteArray(R"([{},null])") << 0 << QStringList();
        QTest::newRow("objects and an array") << QByteArray(R"([{},[]])") << 0 << QStringList();
        QTest::newRow("strings and a number") << QByteArray(R"(["a",1])") << 0 << QStringList();
        QTest::newRow("strings and an object") << QByteArray(R"(["a",{}])") << 0 << QStringList();
        QTest::newRow("object instead of array") << QByteArray(R"({"a":{}})") << 0 << QStringList();
        QTest::newRow("string instead of array") << QByteArray(R"("a")") << 0 << QStringList();
        QTest::newRow("missing") << QByteArray() << 0 << QStringList();
    }
    void arrays() {
        QFETCH(QByteArray, value);
        QFETCH(int, objectCount);
        QFETCH(QStringList, strings);
        const QJsonObject object = withMember(value);
        QCOMPARE(JsonRead::objects(object, u"v").size(), objectCount);
        QCOMPARE(JsonRead::strings(object, u"v"), strings);
    }

    void objectsKeepOrderAndContent() {
        const QList<QJsonObject> objects =
            JsonRead::objects(withMember(R"([{"n":1},{"n":2},{"n":3}])"), u"v");
        // A failed QCOMPARE leaves the function, so at(i) below stays within the list.
        QCOMPARE(objects.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(JsonRead::integer(objects.at(i), u"n"), i + 1);
        }
    }

    // Members are told apart by their whole key: a prefix, an extension or a look-alike of a
    // wanted key is another member, and unknown keys may sort anywhere among the wanted ones.
    void members_data() {
        QTest::addColumn<QByteArray>("json");
        // Lists the wanted members that were found as key=value, in the order of the wanted keys
        // and not of the JSON text.
        QTest::addColumn<QString>("found");
        QTest::newRow("every key") << QByteArray(R"({"read_check":2,"id":3,"read":1,"b":4})")
                                   << u"read=1 read_check=2 id=3 b=4"_s;
        QTest::newRow("prefixes and extensions")
            << QByteArray(R"({"rea":1,"reads":2,"read_checked":3,"read_":4,"i":5,"idx":6,"":7})")
            << u""_s;
        // The "і" of the third key is a Cyrillic letter, and "b " ends in a space. Neither may
        // match, so nothing is found.
        QTest::newRow("case and look-alikes")
            << QByteArray(R"({"Read":1,"ID":2,"іd":3,"b ":4,"réad":5})") << u""_s;
        QTest::newRow("unknown keys between wanted ones")
            << QByteArray(R"({"a":0,"b":1,"c":2,"id":3,"read":4,"read_a":5,"read_check":6,"z":7})")
            << u"read=4 read_check=6 id=3 b=1"_s;
        QTest::newRow("wanted keys missing in between")
            << QByteArray(R"({"id":1,"read_check":2})") << u"read_check=2 id=1"_s;
        QTest::newRow("a duplicate key keeps its last value")
            << QByteArray(R"({"id":1,"read":2,"id":3})") << u"read=2 id=3"_s;
        // Members are found whatever their type. A null is present here, unlike a missing key,
        // although the typed readers treat the two alike.
        QTest::newRow("any type") << QByteArray(
                                         R"({"read":null,"read_check":[1],"id":{},"b":false})")
                                  << u"read=null read_check=[1] id={} b=false"_s;
        QTest::newRow("escaped keys")
            << QByteArray(R"({"\u0069d":1,"re\u0061d":2,"r\u00e9ad":3})") << u"read=2 id=1"_s;
        QTest::newRow("more members than a small object")
            << QByteArray(R"({"a":0,"b":1,"c":2,"d":3,"e":4,"f":5,"id":6,"read":7,"x":8,"y":9})")
            << u"read=7 id=6 b=1"_s;
        QTest::newRow("empty object") << QByteArray("{}") << u""_s;
    }
    void members() {
        QFETCH(QByteArray, json);
        QFETCH(QString, found);
        static const JsonRead::Keys<4> keys({u"read", u"read_check", u"id", u"b"});
        // members[index] belongs to the key at the same place in the list above, so both lists
        // must keep the same order, or values would be printed under the wrong name.
        static constexpr std::array<QStringView, 4> names{u"read", u"read_check", u"id", u"b"};
        const QJsonObject object = jsonObject(json);
        const JsonRead::Members<4> members(object, keys);
        QStringList texts;
        for (std::size_t index = 0; index < names.size(); ++index) {
            // The test is for presence, not for the value, so a member holding null or false still
            // gets in.
            if (const JsonRead::Member& member = members[index]) {
                // A QJsonDocument holds only an array or an object, so the value is wrapped in an
                // array and the outer brackets are cut off again: [1] becomes [[1]] and then [1].
                const QByteArray value =
                    QJsonDocument(QJsonArray{QJsonValue(*member)}).toJson(QJsonDocument::Compact);
                texts.append(names[index].toString() + u'=' +
                             QString::fromUtf8(value.mid(1, value.size() - 2)));
            }
        }
        QCOMPARE(texts.join(u' '), found);
        // A lookup of one member agrees with the pass over them all.
        for (std::size_t index = 0; index < names.size(); ++index) {
            // For a member that is absent or not a number the single lookup must give nothing; for
            // a number, both ways must yield the same integer.
            QCOMPARE(JsonRead::optionalInteger(object, names[index]),
                     members[index] && members[index]->isDouble()
                         ? JsonRead::optionalInteger(QJsonValue(*members[index]))
                         : std::nullopt);
        }
    }

private:
    // No test reads this; it is kept only so that a home exists while a test runs.
    std::optional<TestHome> home_;
};

QTEST_GUILESS_MAIN(JsonReadTest)
#include "tst_jsonread.moc"
