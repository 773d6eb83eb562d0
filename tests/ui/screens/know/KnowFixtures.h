#pragma once

#include "KnowsPayload.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// Small Know payloads, read through the same parser as the service's answers.
namespace KnowFixtures {

inline QJsonObject veto(const QString& label, const QString& action) {
    return {{QStringLiteral("label"), label}, {QStringLiteral("action"), action}};
}

inline QJsonObject belief(const QJsonValue& id, const QString& label, const QString& excerpt = {}) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("type"), QStringLiteral("person")},
            {QStringLiteral("label"), label},
            {QStringLiteral("excerpt"), excerpt}};
}

// A payload with these fade labels, vetoes and beliefs and nothing else.
inline KnowsPayload knows(const QStringList& fadeLabels, const QJsonArray& vetoes = {},
                          const QJsonArray& beliefs = {}, const QJsonObject& extra = {}) {
    QJsonObject object = extra;
    object.insert(QStringLiteral("taste"), QJsonObject{{QStringLiteral("fade_labels"),
                                                        QJsonArray::fromStringList(fadeLabels)}});
    object.insert(QStringLiteral("vetoes"), vetoes);
    object.insert(QStringLiteral("beliefs"), beliefs);
    return KnowsPayload::parse(object);
}

inline KnowsPayload withIntent(const QString& intent) {
    return KnowsPayload::parse({{QStringLiteral("intent"), intent}});
}

} // namespace KnowFixtures
