/*
 * Converts between date text and UTC date-times. Parsing checks the shape with one anchored
 * pattern, then the ranges the pattern leaves open, and applies the zone offset last.
 */
#include "StatusDate.h"

#include <QRegularExpression>

namespace StatusDate {

namespace {

const QRegularExpression& pattern() {
    static const QRegularExpression expression(QRegularExpression::anchoredPattern(QStringLiteral(
        R"(([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\.([0-9]+))?)"
        R"((?:(Z)|([+-])([0-9]{2}):([0-9]{2})))")));
    return expression;
}

} // namespace

std::optional<QDateTime> parse(QStringView text) {
    const QRegularExpressionMatch match = pattern().match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    auto number = [&](int group) { return match.capturedView(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    int milliseconds = 0;
    // Digits past the third are cut off, not rounded, and short fractions are padded on the right:
    // ".5" gives 500 ms and ".1239" gives 123 ms.
    if (const QStringView fraction = match.capturedView(7); !fraction.isEmpty()) {
        milliseconds = fraction.left(3).toString().leftJustified(3, u'0').toInt();
    }
    const QTime time(number(4), number(5), number(6), milliseconds);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    // Without a "Z" the pattern guarantees a sign, hours and minutes.
    if (match.capturedView(8).isEmpty()) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (hours * 60 + minutes) * 60;
        if (match.capturedView(9) == u"-") {
            offsetSeconds = -offsetSeconds;
        }
    }
    // A positive offset is ahead of UTC, so 08:15:30+01:00 becomes 07:15:30Z.
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toUTC();
}

std::optional<QDateTime> parse(const QJsonValue& value) {
    if (!value.isString()) {
        return std::nullopt;
    }
    return parse(QStringView(value.toString()));
}

// Milliseconds are dropped, so parsing the result can give a slightly earlier time than was
// formatted.
QString format(const QDateTime& date) {
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

} // namespace StatusDate
