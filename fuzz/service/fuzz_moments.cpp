// Arbitrary bytes as the answer of the deck: the moments it lists, and the top-level object read
// as one moment of its own so the single-moment rules run without a well-formed array.
#include "FuzzRecords.h"
#include "JsonRead.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QJsonObject answer = FuzzRecords::answer(data, size);
    for (const ThreadMoment& moment :
         ThreadMoment::parseList(JsonRead::objects(answer, u"moments"))) {
        FuzzRecords::require(moment.kind() == "anchor"_L1 || moment.kind() == "weave"_L1);
        FuzzRecords::touch(moment);
    }
    if (const std::optional<ThreadMoment> moment = ThreadMoment::parse(answer)) {
        FuzzRecords::touch(*moment);
    }
    return 0;
}
