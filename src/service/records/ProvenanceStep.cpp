/*
 * Turns a trace answer into the steps shown behind a card. parseTrace picks the elements, parse
 * fills one step from each, and labelOf chooses the wording of its line by the element's kind.
 */
#include "ProvenanceStep.h"

#include "JsonRead.h"
#include "RecordId.h"
#include "RecordText.h"

using namespace Qt::StringLiterals;

namespace {

QString labelOf(const QJsonObject& object) {
    const QString kind = JsonRead::string(object, u"kind");
    if (kind == "source_page"_L1) {
        const std::optional<QString> title = JsonRead::optionalString(object, u"title");
        // A title that is an empty string still wins over source_id; only a title that is no
        // string falls through.
        const QString page =
            title ? *title : JsonRead::string(object, u"source_id", u"synced page"_s);
        return JsonRead::string(object, u"source", u"connector"_s) + RecordText::separator() + page;
    }
    if (kind == "node"_L1) {
        QString type = JsonRead::string(object, u"type", u"note"_s);
        // Underscores become spaces in the type only: "daily_note" labelled "Run" gives "daily
        // note: Run".
        return type.replace(u'_', u' ') + ": "_L1 +
               JsonRead::string(object, u"label", u"graph node"_s);
    }
    return RecordText::joinNonEmpty(
        {JsonRead::string(object, u"source", kind), JsonRead::string(object, u"at")});
}

} // namespace

ProvenanceStep ProvenanceStep::parse(const QJsonObject& object) {
    ProvenanceStep step;
    step.id_ = RecordId::fresh();
    step.label_ = labelOf(object);
    step.excerpt_ = JsonRead::string(object, u"excerpt");
    return step;
}

QList<ProvenanceStep> ProvenanceStep::parseTrace(const QJsonObject& answer) {
    const QList<QJsonObject> elements = JsonRead::objects(answer, u"steps");
    QList<ProvenanceStep> steps;
    if (elements.size() < 2) {
        return steps;
    }
    steps.reserve(elements.size() - 1);
    // Starts at 1 to pass over the card's own node, so three elements give two steps.
    for (qsizetype index = 1; index < elements.size(); ++index) {
        steps.append(parse(elements.at(index)));
    }
    return steps;
}
