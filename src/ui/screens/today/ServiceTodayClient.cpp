/*
 * Forwards the Today screen's requests to OrluneAPIClient, moving each completion along. It keeps
 * no state and adds no retry or error handling, so results and failures reach the caller as that
 * client reports them.
 */
#include "OrluneAPIClient.h"
#include "TodayClient.h"

void ServiceTodayClient::fetchToday(Completion<TodayPayload> completion) {
    OrluneAPIClient::fetchToday(std::move(completion));
}

void ServiceTodayClient::submitTodayFeedback(const TodayItem& item, const QString& action,
                                             Completion<TodayPayload> completion) {
    OrluneAPIClient::submitTodayFeedback(item, action, std::move(completion));
}

void ServiceTodayClient::setTodayMorningPref(bool enabled, Completion<TodayPayload> completion) {
    OrluneAPIClient::setTodayMorningPref(enabled, std::move(completion));
}

void ServiceTodayClient::fetchOnboarding(Completion<ThreadOnboardingStatus> completion) {
    OrluneAPIClient::fetchOnboarding(std::move(completion));
}

// NativeTodayView leaves `answer` unset exactly when `skip` is true; both are passed on unchecked.
void ServiceTodayClient::submitOnboarding(const std::optional<QString>& answer, bool skip,
                                          Completion<ThreadOnboardingStatus> completion) {
    OrluneAPIClient::submitOnboarding(answer, skip, std::move(completion));
}
