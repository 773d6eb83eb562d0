// Arbitrary bytes from a local peer, in pieces of a size the first byte picks. The reader must
// never take more than the cap, and a message it calls complete must be exactly what a launch
// with those arguments sends.
#include "LaunchMessage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const qsizetype piece = qsizetype(data[0]) + 1;
    const QByteArrayView bytes(data + 1, qsizetype(size - 1));
    LaunchMessage::Reader reader;
    qsizetype taken = 0;
    while (taken < bytes.size() && reader.state() == LaunchMessage::Reader::State::reading) {
        const qsizetype step = reader.feed(bytes.sliced(taken, qMin(piece, bytes.size() - taken)));
        if (step == 0) {
            std::abort(); // still reading, yet took nothing
        }
        taken += step;
    }
    if (reader.size() != taken || taken > LaunchMessage::maxBytes) {
        std::abort();
    }
    if (reader.state() == LaunchMessage::Reader::State::complete &&
        LaunchMessage::encode(reader.arguments()) != bytes.first(taken)) {
        std::abort();
    }
    return 0;
}
