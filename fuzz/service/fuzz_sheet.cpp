// Arbitrary bytes as a moment's detail sheet.
#include "FuzzRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRecords::touch(MomentSheet::parse(FuzzRecords::answer(data, size)));
    return 0;
}
