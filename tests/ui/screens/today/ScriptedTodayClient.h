#pragma once

#include "TodayClient.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// A Today client that records every call and holds each completion until the test releases it,
// oldest first unless told otherwise. With `failNow` set, every call fails with that message
// before it returns, as the real client does for "not signed in".
class ScriptedTodayClient final : public TodayClient {
public:
    // One line per call: "today", "feedback <id> <action>", "morning true|false", "onboarding",
    // "answer <text>", "skip" (a skip that carried an answer reads "skip <text>").
    QStringList calls;
    std::optional<QString> failNow;

    QList<Completion<TodayPayload>> fetches;
    QList<Completion<TodayPayload>> feedbacks;
    QList<Completion<TodayPayload>> mornings;
    QList<Completion<ThreadOnboardingStatus>> onboardings;
    QList<Completion<ThreadOnboardingStatus>> answers;

    void fetchToday(Completion<TodayPayload> completion) override {
        calls << QStringLiteral("today");
        hold(fetches, std::move(completion));
    }
    void submitTodayFeedback(const TodayItem& item, const QString& action,
                             Completion<TodayPayload> completion) override {
        calls << QStringLiteral("feedback ") + item.id() + u' ' + action;
        hold(feedbacks, std::move(completion));
    }
    void setTodayMorningPref(bool enabled, Completion<TodayPayload> completion) override {
        calls << QStringLiteral("morning ") +
                     (enabled ? QStringLiteral("true") : QStringLiteral("false"));
        hold(mornings, std::move(completion));
    }
    void fetchOnboarding(Completion<ThreadOnboardingStatus> completion) override {
        calls << QStringLiteral("onboarding");
        hold(onboardings, std::move(completion));
    }
    void submitOnboarding(const std::optional<QString>& answer, bool skip,
                          Completion<ThreadOnboardingStatus> completion) override {
        if (skip) {
            calls << QStringLiteral("skip") + (answer ? u' ' + *answer : QString());
        } else {
            calls << QStringLiteral("answer ") + answer.value_or(QStringLiteral("<none>"));
        }
        hold(answers, std::move(completion));
    }

    // Answers the pending completion at `at` (the oldest by default) and forgets it.
    template <typename T>
    static void succeed(QList<Completion<T>>& pending, T value, qsizetype at = 0) {
        pending.takeAt(at)(Result<T, APIError>::success(std::move(value)));
    }
    template <typename T>
    static void fail(QList<Completion<T>>& pending, const QString& message, qsizetype at = 0) {
        pending.takeAt(at)(Result<T, APIError>::failure(APIError{message}));
    }

private:
    template <typename T> void hold(QList<Completion<T>>& pending, Completion<T> completion) {
        if (failNow) {
            completion(Result<T, APIError>::failure(APIError{*failNow}));
            return;
        }
        pending << std::move(completion);
    }
};
