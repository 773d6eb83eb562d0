// Arbitrary bytes as the Know answer.
#include "FuzzRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRecords::touch(KnowsPayload::parse(FuzzRecords::answer(data, size)));
    return 0;
}
