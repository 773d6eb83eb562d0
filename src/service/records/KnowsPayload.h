#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

// One belief the service holds about the user; told apart by its graph node id.
class BeliefItem {
public:
    // None unless "id" is an integer, or a string of base-10 digits with an optional sign that
    // fits in 64 bits: the id goes back to the service as a number when the user corrects it.
    static std::optional<BeliefItem> parse(const QJsonObject& object);

    qint64 id() const { return id_; }
    const QString& type() const { return type_; }
    const QString& label() const { return label_; }
    const QString& excerpt() const { return excerpt_; }
    const QString& source() const { return source_; }

    bool operator==(const BeliefItem&) const = default;

private:
    BeliefItem() = default;

    qint64 id_ = 0;
    QString type_;
    QString label_;
    QString excerpt_;
    QString source_;
};

// One veto the user placed. Every element of "vetoes" yields one.
class VetoItem {
public:
    static VetoItem parse(const QJsonObject& object);

    // Fresh at every parse, so the same veto fetched twice compares as new.
    const QUuid& id() const { return id_; }
    const QString& label() const { return label_; }
    const QString& action() const { return action_; }
    const QString& source() const { return source_; }
    const QString& at() const { return at_; }

    bool operator==(const VetoItem&) const = default;

private:
    VetoItem() = default;

    QUuid id_;
    QString label_;
    QString action_;
    QString source_;
    QString at_;
};

// Counts of the data the service holds; all 0 by default.
class KnowsSources {
public:
    KnowsSources() = default;
    static KnowsSources parse(const QJsonObject& object);

    qint64 imessageTurns() const { return imessageTurns_; }
    qint64 calendarEvents() const { return calendarEvents_; }
    qint64 graphNodes() const { return graphNodes_; }

    bool operator==(const KnowsSources&) const = default;

private:
    qint64 imessageTurns_ = 0;
    qint64 calendarEvents_ = 0;
    qint64 graphNodes_ = 0;
};

// The whole Know screen. The default payload is the one read from an empty object.
class KnowsPayload {
public:
    KnowsPayload() = default;
    static KnowsPayload parse(const QJsonObject& object);

    const std::optional<QString>& intent() const { return intent_; }
    const QStringList& fadeLabels() const { return fadeLabels_; }
    const QList<BeliefItem>& beliefs() const { return beliefs_; }
    const QList<VetoItem>& vetoes() const { return vetoes_; }
    const KnowsSources& sources() const { return sources_; }
    qint64 wrongOrFadedCount() const { return wrongOrFadedCount_; }

    bool operator==(const KnowsPayload&) const = default;

private:
    std::optional<QString> intent_;
    QStringList fadeLabels_;
    QList<BeliefItem> beliefs_;
    QList<VetoItem> vetoes_;
    KnowsSources sources_;
    qint64 wrongOrFadedCount_ = 0;
};
