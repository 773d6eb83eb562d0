/*
 * Reads the Today answer and words its short lines. TodayItem::parse builds one item, filling gaps
 * in its receipt from the item itself; TodayPayload::parse uses it for the frog and for each
 * support. The headline, summary and stats line are then derived from the stored counts and flags,
 * each by taking the first case that applies.
 */
#include "TodayPayload.h"

#include "JsonRead.h"

using namespace Qt::StringLiterals;

namespace {

const QString quietReading = u"orlune will read quietly as you connect sources."_s;

// Holds a reference, so the object must outlive the call that walks the chain.
struct Member {
    const QJsonObject& object;
    QStringView key;
};

// The first member of the chain that is a string, else the fallback.
QString firstString(std::initializer_list<Member> chain, const QString& fallback) {
    for (const Member& member : chain) {
        if (std::optional<QString> value = JsonRead::optionalString(member.object, member.key)) {
            return *value;
        }
    }
    return fallback;
}

} // namespace

std::optional<TodayItem> TodayItem::parse(const QJsonObject& object) {
    QString label = JsonRead::string(object, u"label");
    if (label.isEmpty()) {
        return std::nullopt;
    }
    // A receipt that is not an object reads as an empty one: every chain then falls through.
    const QJsonObject receipt = JsonRead::object(object, u"receipt");

    TodayItem item;
    // The label stands in for a missing id, so two items with the same label and no id share one.
    item.id_ = JsonRead::string(object, u"id", label);
    item.why_ = firstString({{object, u"why"}, {object, u"source_label"}}, QString());
    item.source_ = JsonRead::string(object, u"source");
    item.sourceLabel_ = JsonRead::string(object, u"source_label");
    item.role_ = JsonRead::string(object, u"role", u"support"_s);
    item.receipt_.source_ = firstString(
        {{receipt, u"source"}, {object, u"source_label"}, {object, u"source"}}, u"receipt"_s);
    item.receipt_.reason_ = firstString({{receipt, u"reason"}, {object, u"why"}}, QString());
    item.receipt_.excerpt_ = firstString({{receipt, u"excerpt"}, {object, u"why"}}, label);
    // Moved last, because the id and the excerpt above may still need the label as their fallback.
    item.label_ = std::move(label);
    return item;
}

TodayPayload TodayPayload::parse(const QJsonObject& object) {
    TodayPayload payload;
    payload.declared_ = JsonRead::optionalString(object, u"declared");
    if (std::optional<QJsonObject> frog = JsonRead::optionalObject(object, u"frog")) {
        payload.frog_ = TodayItem::parse(*frog);
    }
    // An item without a label is left out and the rest keep their order.
    for (const QJsonObject& support : JsonRead::objects(object, u"supports")) {
        if (std::optional<TodayItem> item = TodayItem::parse(support)) {
            payload.supports_.append(std::move(*item));
        }
    }
    const QJsonObject stats = JsonRead::object(object, u"stats");
    payload.readCount_ = JsonRead::integer(stats, u"read_count");
    payload.surfaced_ = JsonRead::integer(stats, u"surfaced");
    payload.suppressed_ = JsonRead::integer(stats, u"suppressed");
    payload.morningText_ = JsonRead::boolean(JsonRead::object(object, u"prefs"), u"morning_text");
    payload.intentOnly_ = JsonRead::boolean(object, u"intent_only");
    payload.sparse_ = JsonRead::boolean(object, u"sparse");
    payload.done_ = JsonRead::boolean(object, u"done");
    return payload;
}

QString TodayPayload::headline() const {
    if (frog_) {
        return u"one thing needs you."_s;
    }
    if (surfaced_ > 0) {
        return u"a few things need you."_s;
    }
    return u"nothing needs you right now."_s;
}

std::optional<QString> TodayPayload::summary() const {
    // Held-back items come first: with 4 suppressed the line is "4 can wait.", even when the
    // intent-only flag is set.
    if (suppressed_ >= 1) {
        return QString::number(suppressed_) + " can wait."_L1;
    }
    if (intentOnly_) {
        return quietReading;
    }
    // There is something to say only when some, but not all, of what was read surfaced: 12 read
    // and 3 surfaced gives "9 more can wait.", while 3 of 3 gives none.
    if (surfaced_ < 1 || surfaced_ >= readCount_) {
        return std::nullopt;
    }
    // Both counts are positive here, so the difference cannot overflow.
    return QString::number(readCount_ - surfaced_) + " more can wait."_L1;
}

QString TodayPayload::statsLine() const {
    // With 12 read and 3 surfaced this gives "12 read, 3 surfaced." When both are 3, the line
    // depends on whether anything was suppressed.
    if (surfaced_ < readCount_) {
        return QString::number(readCount_) + " read, "_L1 + QString::number(surfaced_) +
               " surfaced."_L1;
    }
    if (suppressed_ >= 1) {
        return QString::number(surfaced_) + " surfaced today."_L1;
    }
    if (intentOnly_) {
        return quietReading;
    }
    // An empty string means there is no line, where summary returns an empty optional.
    return QString();
}
