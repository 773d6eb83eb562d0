/*
 * Turns a moment's data into the few decisions and texts its cards draw: which statistics row,
 * which tone, which quoted receipt. The functions keep no state, and the ones that may have
 * nothing to show return an empty optional or string, which the deck model flattens for QML.
 */
#include "MomentCard.h"

#include "TextClusters.h"

#include <limits>

using namespace Qt::StringLiterals;

namespace MomentCard {

std::optional<QString> leadReceiptText(const ThreadMoment& moment) {
    for (const MomentReceipt& receipt : moment.sheet().receipts()) {
        if (receipt.claimSupport().toLower() != "strong"_L1) {
            // A strong receipt whose text is blank is also passed over, so a later strong one can
            // still be quoted.
            continue;
        }
        const QString text = receipt.text().trimmed();
        if (!text.isEmpty()) {
            return TextClusters::shorten(text, quoteLimit);
        }
    }
    return std::nullopt;
}

Stats stats(const ThreadMoment& moment) {
    if (!moment.facetConvergence().isEmpty()) {
        return Stats::Facets;
    }
    return moment.convergence() ? Stats::Convergence : Stats::NoStats;
}

// A direction other than the two tested here, including an empty one, falls back to the neutral
// tone.
Tone convergenceTone(const Convergence& convergence) {
    if (convergence.direction() == "closing"_L1) {
        return Tone::Accent;
    }
    if (convergence.direction() == "widening"_L1) {
        return Tone::Widening;
    }
    return Tone::Secondary;
}

std::optional<QString> convergenceCounts(const Convergence& convergence) {
    const qint64 toward = convergence.toward();
    const qint64 away = convergence.away();
    // toward + away >= 1 without forming the sum, which can overflow: 1 - toward overflows only
    // for the two smallest values of toward, and with those no away reaches a sum of 1.
    const bool shown = toward >= std::numeric_limits<qint64>::min() + 2 && away >= 1 - toward;
    // With 3 toward and 1 away the test is 1 >= -2, so the counts show; with 0 and 0 it is 0 >= 1,
    // so they do not.
    if (!shown) {
        return std::nullopt;
    }
    return u"%1 toward · %2 away · %3 weeks"_s.arg(toward).arg(away).arg(
        convergence.weeksTracked());
}

Tone facetTone(const FacetConvergence& facet) {
    return facet.isAway() ? Tone::Widening : Tone::Accent;
}

QString proofLabel(const ThreadMoment& moment) {
    const qsizetype count = moment.sheet().receipts().size();
    return count > 0 ? u"See proof · %1"_s.arg(count) : QString();
}

QString shown(const std::optional<QString>& text) {
    return text.value_or(QString());
}

} // namespace MomentCard
