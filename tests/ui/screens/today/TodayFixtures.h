/*
 * Builds service answers as JSON objects and passes them through the parsers of the payload types,
 * so a test gets a day or setup status by the route its JSON keys take. The fuller day is
 * assembled from the plainer builders.
 */
#pragma once

#include "ThreadOnboardingStatus.h"
#include "TodayPayload.h"

#include <QJsonArray>
#include <QJsonObject>

// Small service answers for the Today tests.
namespace TodayFixtures {

// An omitted `why` is still written, as an empty string, so the key is present either way.
inline QJsonObject item(const QString& id, const QString& label, const QString& why = {}) {
    return {{QStringLiteral("id"), id},
            {QStringLiteral("label"), label},
            {QStringLiteral("why"), why},
            {QStringLiteral("source_label"), QStringLiteral("iMessage")}};
}

// A day with counts and a morning preference, and whatever else `extra` adds.
inline TodayPayload day(int read, int surfaced, bool morning = false, QJsonObject extra = {}) {
    // Inserting replaces an existing key, so "stats" or "prefs" passed in `extra` lose to the
    // arguments.
    extra.insert(QStringLiteral("stats"), QJsonObject{{QStringLiteral("read_count"), read},
                                                      {QStringLiteral("surfaced"), surfaced}});
    extra.insert(QStringLiteral("prefs"), QJsonObject{{QStringLiteral("morning_text"), morning}});
    return TodayPayload::parse(extra);
}

// A full day: the hard one "frog", quick wins "a" and "b".
inline TodayPayload fullDay(bool morning = true) {
    // The surfaced count of 3 matches the contents: one frog plus two supports.
    return day(
        14, 3, morning,
        {{QStringLiteral("frog"), item(QStringLiteral("frog"), QStringLiteral("send the schedule"),
                                       QStringLiteral("promised for friday"))},
         {QStringLiteral("supports"),
          QJsonArray{item(QStringLiteral("a"), QStringLiteral("wish Teo luck")),
                     item(QStringLiteral("b"), QStringLiteral("keep wheel night"))}}});
}

// `total` is fixed at 3, so `progress` 1 reads as one of three.
inline ThreadOnboardingStatus question(const QString& text, int progress = 0) {
    return ThreadOnboardingStatus::parse({{QStringLiteral("complete"), false},
                                          {QStringLiteral("question"), text},
                                          {QStringLiteral("progress"), progress},
                                          {QStringLiteral("total"), 3}});
}

inline ThreadOnboardingStatus complete() {
    return ThreadOnboardingStatus::parse({{QStringLiteral("complete"), true}});
}

} // namespace TodayFixtures
