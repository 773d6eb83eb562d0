#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

// One hop of the trace behind a card, from the graph node back to the data it came from.
class ProvenanceStep {
public:
    // The steps of a trace answer's "steps" (an array of objects; anything else is no trace).
    // The first element is the card's own node and is skipped, so fewer than two give no steps.
    static QList<ProvenanceStep> parseTrace(const QJsonObject& answer);

    // Fresh at every parse, so the same trace fetched twice compares as new.
    const QUuid& id() const { return id_; }
    // One line describing the hop.
    const QString& label() const { return label_; }
    const QString& excerpt() const { return excerpt_; }

    bool operator==(const ProvenanceStep&) const = default;

private:
    ProvenanceStep() = default;
    static ProvenanceStep parse(const QJsonObject& object);

    QUuid id_;
    QString label_;
    QString excerpt_;
};
