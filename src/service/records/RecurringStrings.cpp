/*
 * Keeps recently read short strings in a fixed table of 256 slots, where a hash of the text picks
 * the slot.
 */
#include "RecurringStrings.h"

#include <QtGlobal>
#include <algorithm>
#include <bit>
#include <cstring>

QString RecurringStrings::get(QLatin1StringView text) {
    if (text.isEmpty() || text.size() > longest) {
        return QString(text);
    }
    QString& slot = slots_[slotOf(text)];
    // A different text in the same slot is replaced, so a collision costs an allocation but cannot
    // return the wrong string.
    if (slot != text) {
        slot = QString(text);
    }
    return slot;
}

std::size_t RecurringStrings::slotOf(QLatin1StringView text) {
    // The text in two words, mixed by a multiplicative hash whose high bits pick the slot.
    quint64 head = 0;
    // Zeroed first, so the bytes a short text leaves unfilled hash alike each time.
    quint64 tail = 0;
    const auto headSize = std::min<qsizetype>(text.size(), 8);
    std::memcpy(&head, text.data(), headSize);
    std::memcpy(&tail, text.data() + headSize, text.size() - headSize);
    const quint64 mixed =
        (head ^ std::rotl(tail, 29) ^ static_cast<quint64>(text.size())) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(mixed >> (64 - bits));
}
