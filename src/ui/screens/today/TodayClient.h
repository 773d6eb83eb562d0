#pragma once

#include "APIError.h"
#include "Result.h"
#include "ThreadOnboardingStatus.h"
#include "TodayPayload.h"

#include <QString>
#include <functional>
#include <optional>

// The service operations the Today screen uses. Every completion runs on the GUI thread; a
// failure found before anything is sent ("not signed in") completes before the call returns, so
// callers set their busy state first.
class TodayClient {
public:
    template <typename T> using Completion = std::function<void(const Result<T, APIError>&)>;

    virtual ~TodayClient() = default;

    virtual void fetchToday(Completion<TodayPayload> completion) = 0;
    // `action` is "done", "wrong" or "not_important"; the answer is the day after it.
    virtual void submitTodayFeedback(const TodayItem& item, const QString& action,
                                     Completion<TodayPayload> completion) = 0;
    virtual void setTodayMorningPref(bool enabled, Completion<TodayPayload> completion) = 0;
    virtual void fetchOnboarding(Completion<ThreadOnboardingStatus> completion) = 0;
    // No answer with `skip`; the status answered is the next question, or complete.
    virtual void submitOnboarding(const std::optional<QString>& answer, bool skip,
                                  Completion<ThreadOnboardingStatus> completion) = 0;
};

// The real service, through OrluneAPIClient.
class ServiceTodayClient final : public TodayClient {
public:
    void fetchToday(Completion<TodayPayload> completion) override;
    void submitTodayFeedback(const TodayItem& item, const QString& action,
                             Completion<TodayPayload> completion) override;
    void setTodayMorningPref(bool enabled, Completion<TodayPayload> completion) override;
    void fetchOnboarding(Completion<ThreadOnboardingStatus> completion) override;
    void submitOnboarding(const std::optional<QString>& answer, bool skip,
                          Completion<ThreadOnboardingStatus> completion) override;
};
