/*
 * Turns the cards of a deck from JSON into ThreadMoment records and answers what each card is
 * called and allows. parse gathers the members through one key table, then hands the nested
 * objects to the parsers of the statistics and the sheet. parseList runs parse on each element and
 * keeps the kinds the deck shows. The label and the permissions are worked out on demand from the
 * stored kind, role and texts.
 */
#include "ThreadMoment.h"

#include "JsonRead.h"

using namespace Qt::StringLiterals;

namespace {

// The members of a moment, each named once in keys below, in the same order.
namespace Key {
// Each enumerator is the position of its name in keys, so the two lists change together: a name
// inserted in only one shifts the members after it, and a card would show, say, its body as its
// heading. Count stays last because it sizes the table.
enum : std::size_t {
    Id,
    Kind,
    Chip,
    Heading,
    Body,
    ThreadType,
    CardRole,
    VotePrompt,
    AdvanceHint,
    UserVote,
    VoteFeedback,
    FrictionFace,
    CompassDrift,
    Convergence,
    FacetConvergence,
    ReadPrompt,
    ReadChecked,
    ReadCheck,
    ReadFeedback,
    ReadSharpness,
    CompassHint,
    CommitPrompt,
    Commitment,
    CommitmentRecall,
    Sheet,
    Count
};
} // namespace Key

const JsonRead::Keys<Key::Count> keys({
    u"id",
    u"kind",
    u"chip",
    u"heading",
    u"body",
    u"thread_type",
    u"card_role",
    u"vote_prompt",
    u"advance_hint",
    u"user_vote",
    u"vote_feedback",
    u"friction_face",
    u"compass_drift",
    u"convergence",
    u"facet_convergence",
    u"read_prompt",
    u"read_checked",
    u"read_check",
    u"read_feedback",
    u"read_sharpness",
    u"compass_hint",
    u"commit_prompt",
    u"commitment",
    u"commitment_recall",
    u"sheet",
});

} // namespace

std::optional<ThreadMoment> ThreadMoment::parse(const QJsonObject& object) {
    const JsonRead::Members<Key::Count> members(object, keys);
    // The id is checked before the other members are parsed, so an element without one costs
    // little.
    std::optional<QString> id = JsonRead::optionalString(members[Key::Id]);
    if (!id) {
        return std::nullopt;
    }
    // Held here because it is needed twice: for the alignment below and for the sheet record at
    // the end.
    const QJsonObject sheet = JsonRead::object(members[Key::Sheet]);

    ThreadMoment moment;
    moment.id_ = std::move(*id);
    moment.kind_ = JsonRead::string(members[Key::Kind], u"moment"_s);
    moment.chip_ = JsonRead::string(members[Key::Chip]);
    moment.heading_ = JsonRead::deferredString(members[Key::Heading]);
    moment.body_ = JsonRead::deferredString(members[Key::Body]);
    moment.threadType_ = JsonRead::string(members[Key::ThreadType]);
    moment.cardRole_ = JsonRead::string(members[Key::CardRole]);
    moment.votePrompt_ = JsonRead::string(members[Key::VotePrompt]);
    moment.advanceHint_ = JsonRead::string(members[Key::AdvanceHint]);
    moment.userVote_ = JsonRead::optionalString(members[Key::UserVote]);
    moment.voteFeedback_ = JsonRead::optionalString(members[Key::VoteFeedback]);
    moment.alignment_ = JsonRead::optionalString(JsonRead::object(sheet, u"meta"), u"alignment");
    moment.frictionFace_ =
        FrictionFace::parse(JsonRead::optionalObject(members[Key::FrictionFace]));
    moment.compassDrift_ =
        CompassDrift::parse(JsonRead::optionalObject(members[Key::CompassDrift]));
    moment.convergence_ = Convergence::parse(JsonRead::optionalObject(members[Key::Convergence]));
    moment.facetConvergence_ =
        FacetConvergence::parseList(JsonRead::objects(members[Key::FacetConvergence]));
    moment.readPrompt_ = JsonRead::optionalString(members[Key::ReadPrompt]);
    moment.readChecked_ = JsonRead::boolean(members[Key::ReadChecked]);
    // Only the verdict is kept from the nested object, as only the text is kept from the
    // commitment further down. Without it the optional stays empty.
    moment.readVerdict_ =
        JsonRead::optionalString(JsonRead::object(members[Key::ReadCheck]), u"verdict");
    moment.readFeedback_ = JsonRead::optionalString(members[Key::ReadFeedback]);
    moment.readSharpness_ = JsonRead::optionalString(members[Key::ReadSharpness]);
    moment.compassHint_ = JsonRead::deferredString(members[Key::CompassHint]);
    moment.commitPrompt_ = JsonRead::optionalString(members[Key::CommitPrompt]);
    moment.commitmentText_ =
        JsonRead::optionalString(JsonRead::object(members[Key::Commitment]), u"text");
    moment.commitmentRecall_ = JsonRead::deferredString(members[Key::CommitmentRecall]);
    moment.sheet_ = MomentSheet::parse(sheet);
    return moment;
}

QList<ThreadMoment> ThreadMoment::parseList(const QList<QJsonObject>& objects) {
    QList<ThreadMoment> moments;
    moments.reserve(objects.size());
    for (const QJsonObject& object : objects) {
        std::optional<ThreadMoment> moment = parse(object);
        // An absent kind was read as "moment", so such a card is dropped here too, although parse
        // alone accepts it.
        if (moment && (moment->kind_ == "anchor"_L1 || moment->kind_ == "weave"_L1)) {
            moments.append(std::move(*moment));
        }
    }
    return moments;
}

// The first match wins, and the compass test comes before the week test: a "weave" card with the
// role "compass" is labelled "compass".
QString ThreadMoment::label() const {
    if (kind_ == "anchor"_L1 || cardRole_ == "compass"_L1) {
        return u"compass"_s;
    }
    if (kind_ == "weave"_L1 || cardRole_ == "week"_L1) {
        return u"this week"_s;
    }
    // parseList drops this kind, so the case serves moments obtained from parse directly.
    if (kind_ == "caught_up"_L1) {
        return u"caught up"_s;
    }
    if (!chip_.isEmpty()) {
        return chip_;
    }
    // The deferred heading is made into a string only when the chip is empty.
    if (QString heading = heading_.toString(); !heading.isEmpty()) {
        return heading;
    }
    return u"moment"_s;
}

// Goes by the kind alone: a card that is labelled "compass" through its role but has another kind
// takes no reply.
bool ThreadMoment::canReply() const {
    return kind_ == "anchor"_L1;
}

bool ThreadMoment::canVote() const {
    return kind_ == "weave"_L1;
}
