#include "ThreadMoment.h"

#include "JsonRead.h"

using namespace Qt::StringLiterals;

std::optional<ThreadMoment> ThreadMoment::parse(const QJsonObject& object) {
    std::optional<QString> id = JsonRead::optionalString(object, u"id");
    if (!id) {
        return std::nullopt;
    }
    const QJsonObject sheet = JsonRead::object(object, u"sheet");
    const QJsonObject meta = JsonRead::object(sheet, u"meta");

    ThreadMoment moment;
    moment.id_ = std::move(*id);
    moment.kind_ = JsonRead::string(object, u"kind", u"moment"_s);
    moment.chip_ = JsonRead::string(object, u"chip");
    moment.heading_ = JsonRead::string(object, u"heading");
    moment.body_ = JsonRead::string(object, u"body");
    moment.threadType_ = JsonRead::string(object, u"thread_type");
    moment.cardRole_ = JsonRead::string(object, u"card_role");
    moment.votePrompt_ = JsonRead::string(object, u"vote_prompt");
    moment.advanceHint_ = JsonRead::string(object, u"advance_hint");
    moment.userVote_ = JsonRead::optionalString(object, u"user_vote");
    moment.voteFeedback_ = JsonRead::optionalString(object, u"vote_feedback");
    moment.alignment_ = JsonRead::optionalString(meta, u"alignment");
    moment.frictionFace_ = FrictionFace::parse(JsonRead::optionalObject(object, u"friction_face"));
    moment.compassDrift_ = CompassDrift::parse(JsonRead::optionalObject(object, u"compass_drift"));
    moment.convergence_ = Convergence::parse(JsonRead::optionalObject(object, u"convergence"));
    moment.facetConvergence_ =
        FacetConvergence::parseList(JsonRead::objects(object, u"facet_convergence"));
    moment.readPrompt_ = JsonRead::optionalString(object, u"read_prompt");
    moment.readChecked_ = JsonRead::boolean(object, u"read_checked");
    moment.readVerdict_ =
        JsonRead::optionalString(JsonRead::object(object, u"read_check"), u"verdict");
    moment.readFeedback_ = JsonRead::optionalString(object, u"read_feedback");
    moment.readSharpness_ = JsonRead::optionalString(object, u"read_sharpness");
    moment.compassHint_ = JsonRead::optionalString(object, u"compass_hint");
    moment.commitPrompt_ = JsonRead::optionalString(object, u"commit_prompt");
    moment.commitmentText_ =
        JsonRead::optionalString(JsonRead::object(object, u"commitment"), u"text");
    moment.commitmentRecall_ = JsonRead::optionalString(object, u"commitment_recall");
    moment.sheet_ = MomentSheet::parse(sheet);
    return moment;
}

QList<ThreadMoment> ThreadMoment::parseList(const QList<QJsonObject>& objects) {
    QList<ThreadMoment> moments;
    moments.reserve(objects.size());
    for (const QJsonObject& object : objects) {
        std::optional<ThreadMoment> moment = parse(object);
        if (moment && (moment->kind_ == "anchor"_L1 || moment->kind_ == "weave"_L1)) {
            moments.append(std::move(*moment));
        }
    }
    return moments;
}

QString ThreadMoment::label() const {
    if (kind_ == "anchor"_L1 || cardRole_ == "compass"_L1) {
        return u"compass"_s;
    }
    if (kind_ == "weave"_L1 || cardRole_ == "week"_L1) {
        return u"this week"_s;
    }
    if (kind_ == "caught_up"_L1) {
        return u"caught up"_s;
    }
    if (!chip_.isEmpty()) {
        return chip_;
    }
    if (!heading_.isEmpty()) {
        return heading_;
    }
    return u"moment"_s;
}

bool ThreadMoment::canReply() const {
    return kind_ == "anchor"_L1;
}

bool ThreadMoment::canVote() const {
    return kind_ == "weave"_L1;
}
