#pragma once

#include "ThreadMoment.h"

#include <QAbstractListModel>
#include <QList>
#include <QtQmlIntegration/qqmlintegration.h>

// The Read screen's deck as QML sees it: one row per moment, in the service's order, with what
// the moment's card and its deck dot draw. The screen's view-model owns it and replaces the rows
// whole with every new deck.
class MomentDeckModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Read screen's view-model owns its deck.")

public:
    enum Role {
        MomentIdRole = Qt::UserRole + 1,
        IsAnchorRole,
        LabelRole,
        BodyRole,
        ActiveRole,
        // weave card
        ReadSharpnessRole,
        LeadReceiptRole,
        ProofLabelRole,
        ReadFeedbackRole,
        CommitmentTextRole,
        // anchor card
        StatsRole,
        ConvergenceSummaryRole,
        ConvergenceCountsRole,
        ConvergenceToneRole,
        FacetsRole,
        CommitmentRecallRole,
        CompassHintRole,
        AdvanceHintRole,
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    const QList<ThreadMoment>& moments() const { return moments_; }
    void setMoments(const QList<ThreadMoment>& moments, int activeIndex);
    // An index outside the deck leaves no row active.
    void setActiveIndex(int index);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QList<ThreadMoment> moments_;
    int activeIndex_ = 0;
};
