// Arbitrary bytes as the Today answer, and as one item on its own.
#include "FuzzRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QJsonObject answer = FuzzRecords::answer(data, size);
    FuzzRecords::touch(TodayPayload::parse(answer));
    if (const std::optional<TodayItem> item = TodayItem::parse(answer)) {
        FuzzRecords::touch(*item);
    }
    return 0;
}
