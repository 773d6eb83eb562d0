#pragma once

#include "MomentSheet.h"
#include "MomentStats.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One card of the Read screen's deck, as the service compiled it. Told apart by its id.
class ThreadMoment {
public:
    // None when "id" is not a string (an empty string is an id).
    static std::optional<ThreadMoment> parse(const QJsonObject& object);
    // The moments of a deck: elements without an id are dropped, and so is every kind the deck
    // does not show (only "anchor" and "weave" remain), in the order received. Callers read the
    // deck's member with JsonRead::objects, so an array with a non-object in it is no deck.
    static QList<ThreadMoment> parseList(const QList<QJsonObject>& objects);

    const QString& id() const { return id_; }
    const QString& kind() const { return kind_; }
    const QString& chip() const { return chip_; }
    QString heading() const { return heading_.toString(); }
    QString body() const { return body_.toString(); }
    const QString& threadType() const { return threadType_; }
    const QString& cardRole() const { return cardRole_; }
    const QString& votePrompt() const { return votePrompt_; }
    const QString& advanceHint() const { return advanceHint_; }
    const std::optional<QString>& userVote() const { return userVote_; }
    const std::optional<QString>& voteFeedback() const { return voteFeedback_; }
    // From the sheet's "meta" object.
    const std::optional<QString>& alignment() const { return alignment_; }
    const std::optional<FrictionFace>& frictionFace() const { return frictionFace_; }
    const std::optional<CompassDrift>& compassDrift() const { return compassDrift_; }
    const std::optional<Convergence>& convergence() const { return convergence_; }
    const QList<FacetConvergence>& facetConvergence() const { return facetConvergence_; }
    const std::optional<QString>& readPrompt() const { return readPrompt_; }
    bool readChecked() const { return readChecked_; }
    const std::optional<QString>& readVerdict() const { return readVerdict_; }
    const std::optional<QString>& readFeedback() const { return readFeedback_; }
    const std::optional<QString>& readSharpness() const { return readSharpness_; }
    std::optional<QString> compassHint() const { return compassHint_.optional(); }
    const std::optional<QString>& commitPrompt() const { return commitPrompt_; }
    const std::optional<QString>& commitmentText() const { return commitmentText_; }
    std::optional<QString> commitmentRecall() const { return commitmentRecall_.optional(); }
    const MomentSheet& sheet() const { return sheet_; }

    // The short name of the card: "compass", "this week", "caught up", else chip, heading or
    // "moment".
    QString label() const;
    bool canReply() const;
    bool canVote() const;

    bool operator==(const ThreadMoment&) const = default;

private:
    ThreadMoment() = default;

    QString id_;
    QString kind_;
    QString chip_;
    DeferredText heading_;
    DeferredText body_;
    QString threadType_;
    QString cardRole_;
    QString votePrompt_;
    QString advanceHint_;
    std::optional<QString> userVote_;
    std::optional<QString> voteFeedback_;
    std::optional<QString> alignment_;
    std::optional<FrictionFace> frictionFace_;
    std::optional<CompassDrift> compassDrift_;
    std::optional<Convergence> convergence_;
    QList<FacetConvergence> facetConvergence_;
    std::optional<QString> readPrompt_;
    bool readChecked_ = false;
    std::optional<QString> readVerdict_;
    std::optional<QString> readFeedback_;
    std::optional<QString> readSharpness_;
    DeferredText compassHint_;
    std::optional<QString> commitPrompt_;
    std::optional<QString> commitmentText_;
    DeferredText commitmentRecall_;
    MomentSheet sheet_;
};
