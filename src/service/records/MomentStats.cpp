/*
 * Reads the optional statistics of a moment from JSON into small value records. The parsers that
 * have a key table gather their members through it and pick them by enumerator; the friction block
 * reads its three by name. A required member is tested before any record is filled, so a caller
 * gets either no block or one with its fallbacks in place.
 */
#include "MomentStats.h"

#include "JsonRead.h"

using namespace Qt::StringLiterals;

namespace {

// The members of each block, each named once in its keys, in the same order.
namespace DriftKey {
// The enumerators are positions in driftKeys: Streak is 3, so "streak" must be the fourth key. A
// member added to only one of the two lists makes the later ones read their neighbour's value.
// Count stays last because it sizes the table.
enum : std::size_t { Total, Toward, Away, Streak, StreakDirection, Marks, Summary, Count };
} // namespace DriftKey

const JsonRead::Keys<DriftKey::Count> driftKeys({
    u"total",
    u"toward",
    u"away",
    u"streak",
    u"streak_direction",
    u"marks",
    u"summary",
});

namespace ConvergenceKey {
enum : std::size_t { WeeksTracked, Toward, Away, Streak, Direction, Summary, Count };
} // namespace ConvergenceKey

const JsonRead::Keys<ConvergenceKey::Count> convergenceKeys({
    u"weeks_tracked",
    u"toward",
    u"away",
    u"streak",
    u"direction",
    u"summary",
});

namespace FacetKey {
enum : std::size_t { Facet, Summary, StreakDir, Direction, Count };
} // namespace FacetKey

const JsonRead::Keys<FacetKey::Count> facetKeys({
    u"facet",
    u"summary",
    u"streak_dir",
    u"direction",
});

} // namespace

std::optional<FrictionFace> FrictionFace::parse(const std::optional<QJsonObject>& object) {
    if (!object) {
        return std::nullopt;
    }
    FrictionFace face;
    face.inferred_ = JsonRead::optionalString(*object, u"inferred");
    face.felt_ = JsonRead::optionalString(*object, u"felt");
    // Taken from the answer as a flag of its own, not worked out by comparing inferred with felt.
    face.collision_ = JsonRead::boolean(*object, u"collision");
    return face;
}

std::optional<CompassDrift> CompassDrift::parse(const std::optional<QJsonObject>& object) {
    if (!object) {
        return std::nullopt;
    }
    const JsonRead::Members<DriftKey::Count> members(*object, driftKeys);
    // The total decides before the other members are read: a total of 0 drops the block even if
    // toward is 3.
    const qint64 total = JsonRead::integer(members[DriftKey::Total]);
    if (total <= 0) {
        return std::nullopt;
    }
    CompassDrift drift;
    drift.total_ = total;
    drift.toward_ = JsonRead::integer(members[DriftKey::Toward]);
    drift.away_ = JsonRead::integer(members[DriftKey::Away]);
    drift.streak_ = JsonRead::integer(members[DriftKey::Streak]);
    drift.streakDirection_ = JsonRead::string(members[DriftKey::StreakDirection], u"toward"_s);
    drift.marks_ = JsonRead::strings(members[DriftKey::Marks]);
    drift.summary_ = JsonRead::deferredString(members[DriftKey::Summary]);
    return drift;
}

std::optional<Convergence> Convergence::parse(const std::optional<QJsonObject>& object) {
    if (!object) {
        return std::nullopt;
    }
    const JsonRead::Members<ConvergenceKey::Count> members(*object, convergenceKeys);
    // Only the summary decides here. Counts of 0 keep the block, unlike a total of 0 in
    // CompassDrift.
    if (!JsonRead::isNonEmptyString(members[ConvergenceKey::Summary])) {
        return std::nullopt;
    }
    Convergence convergence;
    convergence.weeksTracked_ = JsonRead::integer(members[ConvergenceKey::WeeksTracked]);
    convergence.toward_ = JsonRead::integer(members[ConvergenceKey::Toward]);
    convergence.away_ = JsonRead::integer(members[ConvergenceKey::Away]);
    convergence.streak_ = JsonRead::integer(members[ConvergenceKey::Streak]);
    convergence.direction_ = JsonRead::string(members[ConvergenceKey::Direction], u"holding"_s);
    convergence.summary_ = JsonRead::deferredString(members[ConvergenceKey::Summary]);
    return convergence;
}

QList<FacetConvergence> FacetConvergence::parseList(const QList<QJsonObject>& objects) {
    QList<FacetConvergence> list;
    list.reserve(objects.size());
    for (const QJsonObject& object : objects) {
        const JsonRead::Members<FacetKey::Count> members(object, facetKeys);
        if (!JsonRead::isNonEmptyString(members[FacetKey::Summary])) {
            continue;
        }
        FacetConvergence facet;
        facet.facet_ = JsonRead::string(members[FacetKey::Facet]);
        facet.summary_ = JsonRead::deferredString(members[FacetKey::Summary]);
        facet.streakDir_ = JsonRead::string(members[FacetKey::StreakDir]);
        facet.direction_ = JsonRead::string(members[FacetKey::Direction], u"holding"_s);
        list.append(std::move(facet));
    }
    return list;
}

// Either member is enough: "away" with direction "holding" counts, and so does an empty streak
// direction with "widening". The match is exact and case-sensitive, and the "holding" fallback
// does not make a facet count as away.
bool FacetConvergence::isAway() const {
    return streakDir_ == "away"_L1 || direction_ == "widening"_L1;
}
