/*
 * Reads the onboarding state from an answer.
 */
#include "ThreadOnboardingStatus.h"

#include "JsonRead.h"

using namespace Qt::StringLiterals;

ThreadOnboardingStatus ThreadOnboardingStatus::parse(const QJsonObject& answer) {
    ThreadOnboardingStatus status;
    // The fallback is true, matching the default member, so an answer without the flag does not
    // reopen the questions.
    status.complete_ = JsonRead::boolean(answer, u"complete", true);
    status.question_ = JsonRead::string(answer, u"question");
    status.progress_ = JsonRead::integer(answer, u"progress");
    status.total_ = JsonRead::integer(answer, u"total");
    return status;
}
