/*
 * Serves the deck of moments to QML as a flat list, one row per moment. A new deck arrives through
 * setMoments as a full model reset, while moving between cards goes through setActiveIndex and
 * refreshes only the rows affected. Most derived values come from the MomentCard functions, with
 * absent optionals turned into empty strings and enums into ints so that QML can bind to them
 * directly.
 */
#include "MomentDeckModel.h"

#include "MomentCard.h"

#include <QVariantMap>

using namespace Qt::StringLiterals;

void MomentDeckModel::setMoments(const QList<ThreadMoment>& moments, int activeIndex) {
    // Both fields change between the begin and end calls, so views that reread the model after the
    // reset see the new rows and the new active index together.
    beginResetModel();
    moments_ = moments;
    activeIndex_ = activeIndex;
    endResetModel();
}

void MomentDeckModel::setActiveIndex(int index) {
    if (index == activeIndex_) {
        return;
    }
    // The new index is stored before the signals go out, because views read ActiveRole in response
    // to them. Moving from 2 to 3 signals rows 2 and 3; moving from 2 to -1 signals row 2 alone.
    const int before = activeIndex_;
    activeIndex_ = index;
    for (int row : {before, index}) {
        if (row >= 0 && row < moments_.size()) {
            emit dataChanged(this->index(row), this->index(row), {ActiveRole});
        }
    }
}

int MomentDeckModel::rowCount(const QModelIndex& parent) const {
    // A list has no children, so a valid parent must report zero rows.
    return parent.isValid() ? 0 : int(moments_.size());
}

QVariant MomentDeckModel::data(const QModelIndex& index, int role) const {
    // checkIndex also tests that the row lies within rowCount, which is what makes the unchecked
    // list access below valid.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const ThreadMoment& moment = moments_[index.row()];
    const std::optional<Convergence>& convergence = moment.convergence();
    switch (role) {
    case MomentIdRole:
        return moment.id();
    case IsAnchorRole:
        return moment.kind() == "anchor"_L1;
    case LabelRole:
        return moment.label();
    case BodyRole:
        return moment.body();
    case ActiveRole:
        return index.row() == activeIndex_;
    case ReadSharpnessRole:
        return MomentCard::shown(moment.readSharpness());
    case LeadReceiptRole:
        return MomentCard::leadReceiptText(moment).value_or(QString());
    case ProofLabelRole:
        return MomentCard::proofLabel(moment);
    case ReadFeedbackRole:
        // Feedback belongs to a read check; without one it is not shown.
        return moment.readChecked() ? MomentCard::shown(moment.readFeedback()) : QString();
    case CommitmentTextRole:
        return MomentCard::shown(moment.commitmentText());
    case StatsRole:
        return int(MomentCard::stats(moment));
    case ConvergenceSummaryRole:
        return convergence ? convergence->summary() : QString();
    case ConvergenceCountsRole:
        return convergence ? MomentCard::convergenceCounts(*convergence).value_or(QString())
                           : QString();
    case ConvergenceToneRole:
        return int(convergence ? MomentCard::convergenceTone(*convergence)
                               : MomentCard::Tone::Secondary);
    case FacetsRole: {
        QVariantList facets;
        for (const FacetConvergence& facet : moment.facetConvergence()) {
            facets << QVariantMap{{u"facet"_s, facet.facet()},
                                  {u"summary"_s, facet.summary()},
                                  {u"tone"_s, int(MomentCard::facetTone(facet))}};
        }
        return facets;
    }
    case CommitmentRecallRole:
        return MomentCard::shown(moment.commitmentRecall());
    case CompassHintRole:
        return MomentCard::shown(moment.compassHint());
    case AdvanceHintRole:
        return moment.advanceHint();
    default:
        return {};
    }
}

QHash<int, QByteArray> MomentDeckModel::roleNames() const {
    // These names are the ones QML delegates bind to, so renaming one here breaks the bindings
    // without a C++ compile error.
    return {
        {MomentIdRole, "momentId"},
        {IsAnchorRole, "isAnchor"},
        {LabelRole, "label"},
        {BodyRole, "body"},
        {ActiveRole, "active"},
        {ReadSharpnessRole, "readSharpness"},
        {LeadReceiptRole, "leadReceipt"},
        {ProofLabelRole, "proofLabel"},
        {ReadFeedbackRole, "readFeedback"},
        {CommitmentTextRole, "commitmentText"},
        {StatsRole, "stats"},
        {ConvergenceSummaryRole, "convergenceSummary"},
        {ConvergenceCountsRole, "convergenceCounts"},
        {ConvergenceToneRole, "convergenceTone"},
        {FacetsRole, "facets"},
        {CommitmentRecallRole, "commitmentRecall"},
        {CompassHintRole, "compassHint"},
        {AdvanceHintRole, "advanceHint"},
    };
}
