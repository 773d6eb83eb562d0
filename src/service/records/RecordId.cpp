/*
 * Builds random UUIDs from four 32-bit words of Qt's global generator.
 */
#include "RecordId.h"

#include <QRandomGenerator>
#include <array>

namespace RecordId {

QUuid fresh() {
    std::array<quint32, 4> random;
    QRandomGenerator::global()->fillRange(random.data(), random.size());
    // Word 0 fills data1, word 1 splits into data2 and data3, and words 2 and 3 fill data4 low
    // byte first, so no random bits are reused.
    QUuid id(random[0], static_cast<ushort>(random[1]), static_cast<ushort>(random[1] >> 16),
             static_cast<uchar>(random[2]), static_cast<uchar>(random[2] >> 8),
             static_cast<uchar>(random[2] >> 16), static_cast<uchar>(random[2] >> 24),
             static_cast<uchar>(random[3]), static_cast<uchar>(random[3] >> 8),
             static_cast<uchar>(random[3] >> 16), static_cast<uchar>(random[3] >> 24));
    // The version and variant bits of a random UUID, as RFC 4122 sets them.
    id.data3 = static_cast<ushort>((id.data3 & 0x0FFF) | 0x4000);
    // Keeps the low six bits: 0xFF becomes 0xBF.
    id.data4[0] = static_cast<uchar>((id.data4[0] & 0x3F) | 0x80);
    return id;
}

} // namespace RecordId
