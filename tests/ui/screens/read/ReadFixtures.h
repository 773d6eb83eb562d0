#pragma once

#include "ThreadMoment.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

// Moments for the Read screen's tests, built through the real parser.
namespace ReadFixtures {

inline ThreadMoment moment(const QJsonObject& object) {
    return *ThreadMoment::parse(object);
}

// A moment with this id: an anchor when the id starts with "anchor", otherwise a weave moment;
// `extra` members are added on top.
inline ThreadMoment card(const QString& id, const QJsonObject& extra = {}) {
    QJsonObject object{{QStringLiteral("id"), id},
                       {QStringLiteral("kind"), id.startsWith(QStringLiteral("anchor"))
                                                    ? QStringLiteral("anchor")
                                                    : QStringLiteral("weave")}};
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        object.insert(it.key(), it.value());
    }
    return moment(object);
}

// "a,b,c" as three cards; "-" or "" as none.
inline QList<ThreadMoment> cards(const QString& ids) {
    QList<ThreadMoment> list;
    if (ids == QStringLiteral("-")) {
        return list;
    }
    for (const QString& id : ids.split(u',', Qt::SkipEmptyParts)) {
        list << card(id);
    }
    return list;
}

} // namespace ReadFixtures
