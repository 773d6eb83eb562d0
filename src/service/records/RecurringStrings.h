#pragma once

#include <QLatin1StringView>
#include <QString>
#include <array>
#include <cstddef>

// Kinds, roles, directions, names and prompts recur across a deck. A short value read again gets
// the string made the last time, shared, instead of an allocation of its own for each record.
// One per thread: each slot keeps the last value that fell in it.
class RecurringStrings {
public:
    // Longer texts rarely recur, and hashing them would cost more than it saves.
    static constexpr qsizetype longest = 16;

    // The text as a string, shared with the last equal one when the text is 1 to `longest`
    // characters.
    QString get(QLatin1StringView text);

private:
    static constexpr int bits = 8;
    static std::size_t slotOf(QLatin1StringView text);

    std::array<QString, std::size_t{1} << bits> slots_;
};
