// Arbitrary bytes as the sync-status answer.
#include "FuzzRecords.h"
#include "SyncStatusLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRecords::touch(SyncStatusLine::build(FuzzRecords::answer(data, size)).line);
    return 0;
}
