#include "MomentStats.h"

#include "JsonRead.h"

using namespace Qt::StringLiterals;

std::optional<FrictionFace> FrictionFace::parse(const std::optional<QJsonObject>& object) {
    if (!object) {
        return std::nullopt;
    }
    FrictionFace face;
    face.inferred_ = JsonRead::optionalString(*object, u"inferred");
    face.felt_ = JsonRead::optionalString(*object, u"felt");
    face.collision_ = JsonRead::boolean(*object, u"collision");
    return face;
}

std::optional<CompassDrift> CompassDrift::parse(const std::optional<QJsonObject>& object) {
    if (!object) {
        return std::nullopt;
    }
    const qint64 total = JsonRead::integer(*object, u"total");
    if (total <= 0) {
        return std::nullopt;
    }
    CompassDrift drift;
    drift.total_ = total;
    drift.toward_ = JsonRead::integer(*object, u"toward");
    drift.away_ = JsonRead::integer(*object, u"away");
    drift.streak_ = JsonRead::integer(*object, u"streak");
    drift.streakDirection_ = JsonRead::string(*object, u"streak_direction", u"toward"_s);
    drift.marks_ = JsonRead::strings(*object, u"marks");
    drift.summary_ = JsonRead::string(*object, u"summary");
    return drift;
}

std::optional<Convergence> Convergence::parse(const std::optional<QJsonObject>& object) {
    if (!object) {
        return std::nullopt;
    }
    QString summary = JsonRead::string(*object, u"summary");
    if (summary.isEmpty()) {
        return std::nullopt;
    }
    Convergence convergence;
    convergence.weeksTracked_ = JsonRead::integer(*object, u"weeks_tracked");
    convergence.toward_ = JsonRead::integer(*object, u"toward");
    convergence.away_ = JsonRead::integer(*object, u"away");
    convergence.streak_ = JsonRead::integer(*object, u"streak");
    convergence.direction_ = JsonRead::string(*object, u"direction", u"holding"_s);
    convergence.summary_ = std::move(summary);
    return convergence;
}

QList<FacetConvergence> FacetConvergence::parseList(const QList<QJsonObject>& objects) {
    QList<FacetConvergence> list;
    list.reserve(objects.size());
    for (const QJsonObject& object : objects) {
        QString summary = JsonRead::string(object, u"summary");
        if (summary.isEmpty()) {
            continue;
        }
        FacetConvergence facet;
        facet.facet_ = JsonRead::string(object, u"facet");
        facet.summary_ = std::move(summary);
        facet.streakDir_ = JsonRead::string(object, u"streak_dir");
        facet.direction_ = JsonRead::string(object, u"direction", u"holding"_s);
        list.append(std::move(facet));
    }
    return list;
}

bool FacetConvergence::isAway() const {
    return streakDir_ == "away"_L1 || direction_ == "widening"_L1;
}
