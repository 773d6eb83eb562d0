// Arbitrary bytes as fda-status.json, and as an error message to classify.
#include "FdaChecker.h"
#include "FuzzHome.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzHome home;
    const char* bytes = reinterpret_cast<const char*>(data);
    home.write(FdaChecker::statusPath(), bytes, size);
    rawValue(FdaChecker::loadPersistedStatus());
    FdaChecker::classifyOpenError(QString::fromUtf8(bytes, static_cast<qsizetype>(size)));
    return 0;
}
