/*
 * Builds the Know screen's records from the service's JSON, top down: KnowsPayload::parse reads
 * the nested objects and arrays and hands the elements to their own records' parse. Missing or
 * mistyped members fall back to defaults instead of failing the whole payload. Only a belief can
 * be refused, when its id is unusable, and it is then left out while its neighbours stay.
 */
#include "KnowsPayload.h"

#include "JsonRead.h"

#include <charconv>

using namespace Qt::StringLiterals;

namespace {

// Only an optional sign and ASCII digits: QString::toLongLong would also take surrounding
// spaces, and QChar::isDigit other scripts' digits.
std::optional<qint64> decimalId(const QString& text) {
    QStringView digits(text);
    bool negative = false;
    if (digits.startsWith(u'+') || digits.startsWith(u'-')) {
        negative = digits.front() == u'-';
        digits = digits.sliced(1);
    }
    if (digits.isEmpty()) {
        return std::nullopt;
    }
    // std::from_chars takes a leading minus but no plus, so only the minus is carried over: "+42"
    // is parsed as "42" and "-7" as "-7". A second sign, as in "+-5", fails the digit check below.
    QByteArray ascii;
    ascii.reserve(digits.size() + 1);
    if (negative) {
        ascii.append('-');
    }
    for (const QChar digit : digits) {
        if (digit < u'0' || digit > u'9') {
            return std::nullopt;
        }
        ascii.append(char(digit.unicode()));
    }
    qint64 value = 0;
    const char* end = ascii.constData() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.constData(), end, value);
    // Overflow ends here: 9223372036854775808 is one past the largest qint64 and gives an error,
    // while the same digits after a minus still fit.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<qint64> beliefId(const QJsonValue& value) {
    if (value.isString()) {
        return decimalId(value.toString());
    }
    return JsonRead::optionalInteger(value);
}

} // namespace

std::optional<BeliefItem> BeliefItem::parse(const QJsonObject& object) {
    const std::optional<qint64> id = beliefId(object.value(u"id"));
    if (!id) {
        return std::nullopt;
    }
    BeliefItem belief;
    belief.id_ = *id;
    belief.type_ = JsonRead::string(object, u"type");
    belief.label_ = JsonRead::string(object, u"label");
    belief.excerpt_ = JsonRead::string(object, u"excerpt");
    belief.source_ = JsonRead::string(object, u"source");
    return belief;
}

VetoItem VetoItem::parse(const QJsonObject& object) {
    VetoItem veto;
    veto.id_ = QUuid::createUuid();
    veto.label_ = JsonRead::string(object, u"label");
    veto.action_ = JsonRead::string(object, u"action");
    veto.source_ = JsonRead::string(object, u"source");
    veto.at_ = JsonRead::string(object, u"at");
    return veto;
}

KnowsSources KnowsSources::parse(const QJsonObject& object) {
    KnowsSources sources;
    sources.imessageTurns_ = JsonRead::integer(object, u"imessage_turns");
    sources.calendarEvents_ = JsonRead::integer(object, u"calendar_events");
    sources.graphNodes_ = JsonRead::integer(object, u"graph_nodes");
    return sources;
}

KnowsPayload KnowsPayload::parse(const QJsonObject& object) {
    KnowsPayload payload;
    payload.intent_ = JsonRead::optionalString(object, u"intent");
    payload.fadeLabels_ = JsonRead::strings(JsonRead::object(object, u"taste"), u"fade_labels");
    // Two levels of strictness: an element that is not an object empties the whole list, while an
    // object with an unusable id loses only itself.
    for (const QJsonObject& element : JsonRead::objects(object, u"beliefs")) {
        if (std::optional<BeliefItem> belief = BeliefItem::parse(element)) {
            payload.beliefs_.append(std::move(*belief));
        }
    }
    for (const QJsonObject& element : JsonRead::objects(object, u"vetoes")) {
        payload.vetoes_.append(VetoItem::parse(element));
    }
    // An absent object is read as an empty one, so its counts come out 0 without a separate check.
    payload.sources_ = KnowsSources::parse(JsonRead::object(object, u"sources"));
    payload.wrongOrFadedCount_ =
        JsonRead::integer(JsonRead::object(object, u"training"), u"wrong_or_faded");
    return payload;
}
