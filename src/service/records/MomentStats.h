#pragma once

#include "DeferredText.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The optional statistics of a moment. Each block is read from its member when that member is
// an object; the blocks with a required member are dropped when it does not qualify.

// What the service inferred against what the user said they felt.
class FrictionFace {
public:
    // Present for any object, even an empty one.
    static std::optional<FrictionFace> parse(const std::optional<QJsonObject>& object);

    const std::optional<QString>& inferred() const { return inferred_; }
    const std::optional<QString>& felt() const { return felt_; }
    bool collision() const { return collision_; }

    bool operator==(const FrictionFace&) const = default;

private:
    FrictionFace() = default;

    std::optional<QString> inferred_;
    std::optional<QString> felt_;
    bool collision_ = false;
};

// Moves toward and away from the user's compass.
class CompassDrift {
public:
    // None unless "total" is an integer greater than 0.
    static std::optional<CompassDrift> parse(const std::optional<QJsonObject>& object);

    qint64 total() const { return total_; }
    qint64 toward() const { return toward_; }
    qint64 away() const { return away_; }
    qint64 streak() const { return streak_; }
    const QString& streakDirection() const { return streakDirection_; }
    const QStringList& marks() const { return marks_; }
    QString summary() const { return summary_.toString(); }

    bool operator==(const CompassDrift&) const = default;

private:
    CompassDrift() = default;

    qint64 total_ = 0;
    qint64 toward_ = 0;
    qint64 away_ = 0;
    qint64 streak_ = 0;
    QString streakDirection_;
    QStringList marks_;
    DeferredText summary_;
};

// Week-over-week convergence of a moment.
class Convergence {
public:
    // None unless "summary" is a non-empty string.
    static std::optional<Convergence> parse(const std::optional<QJsonObject>& object);

    qint64 weeksTracked() const { return weeksTracked_; }
    qint64 toward() const { return toward_; }
    qint64 away() const { return away_; }
    qint64 streak() const { return streak_; }
    const QString& direction() const { return direction_; }
    QString summary() const { return summary_.toString(); }

    bool operator==(const Convergence&) const = default;

private:
    Convergence() = default;

    qint64 weeksTracked_ = 0;
    qint64 toward_ = 0;
    qint64 away_ = 0;
    qint64 streak_ = 0;
    QString direction_;
    DeferredText summary_;
};

// Convergence of one facet; told apart from the others by its facet.
class FacetConvergence {
public:
    // One record per element with a non-empty "summary", in order; the others are skipped.
    static QList<FacetConvergence> parseList(const QList<QJsonObject>& objects);

    const QString& facet() const { return facet_; }
    QString summary() const { return summary_.toString(); }
    const QString& streakDir() const { return streakDir_; }
    const QString& direction() const { return direction_; }
    bool isAway() const;

    bool operator==(const FacetConvergence&) const = default;

private:
    FacetConvergence() = default;

    QString facet_;
    DeferredText summary_;
    QString streakDir_;
    QString direction_;
};
