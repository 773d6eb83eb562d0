#pragma once

#include "MomentStats.h"
#include "ThreadMoment.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <optional>

// What the anchor and weave cards show of a moment: which statistics row, in which tone, and the
// receipt quoted on a weave card. The QML turns tones into theme colours.
namespace MomentCard {
Q_NAMESPACE
QML_NAMED_ELEMENT(MomentCard)

// The colour family of a statistics row or facet: toward the compass, away from it, or neither.
enum class Tone { Accent, Widening, Secondary };
Q_ENUM_NS(Tone)

// Which statistics row the anchor card draws; the facet row wins over the convergence row.
enum class Stats { NoStats, Facets, Convergence };
Q_ENUM_NS(Stats)

// Quoted receipts are cut to this many grapheme clusters.
inline constexpr int quoteLimit = 140;

// The first strong receipt with text, trimmed and cut to quoteLimit; none when there is none.
std::optional<QString> leadReceiptText(const ThreadMoment& moment);

Stats stats(const ThreadMoment& moment);
Tone convergenceTone(const Convergence& convergence);
// "3 toward · 1 away · 6 weeks"; none unless toward + away is at least 1.
std::optional<QString> convergenceCounts(const Convergence& convergence);
Tone facetTone(const FacetConvergence& facet);

// The label of the weave card's proof button; empty when the moment has no receipts.
QString proofLabel(const ThreadMoment& moment);

// An optional text as a card shows it: absent and empty both leave no line.
QString shown(const std::optional<QString>& text);

} // namespace MomentCard
