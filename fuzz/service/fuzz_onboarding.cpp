// Arbitrary bytes as the answer of the onboarding questions.
#include "FuzzRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ThreadOnboardingStatus status =
        ThreadOnboardingStatus::parse(FuzzRecords::answer(data, size));
    FuzzRecords::touch(status.question());
    return 0;
}
