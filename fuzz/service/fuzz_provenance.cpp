// Arbitrary bytes as the answer of a provenance trace.
#include "FuzzRecords.h"
#include "JsonRead.h"

using namespace Qt::StringLiterals;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QJsonObject answer = FuzzRecords::answer(data, size);
    const QList<ProvenanceStep> steps = ProvenanceStep::parseTrace(answer);
    const qsizetype elements = JsonRead::objects(answer, u"steps").size();
    // The expected count is one less than the elements: three give two steps. None or one must
    // give zero, so those counts are split off before the subtraction could yield -1.
    FuzzRecords::require(steps.size() == (elements < 2 ? 0 : elements - 1));
    for (const ProvenanceStep& step : steps) {
        FuzzRecords::require(!step.id().isNull());
        FuzzRecords::touch(step.label());
        FuzzRecords::touch(step.excerpt());
    }
    return 0;
}
