/*
 * Joins label parts with one shared separator, measuring first and appending second.
 */
#include "RecordText.h"

namespace RecordText {

namespace {

constexpr QStringView separatorText = u" \u00B7 ";

} // namespace

QString separator() {
    return separatorText.toString();
}

QString joinNonEmpty(std::initializer_list<QStringView> parts) {
    // Sized once: a deck parses thousands of these labels.
    qsizetype size = 0;
    for (const QStringView part : parts) {
        // Counts a separator for each non-empty part, one more than is used: parts of 4 and 5
        // characters reserve 15 and fill 12.
        size += part.isEmpty() ? 0 : part.size() + separatorText.size();
    }
    QString joined;
    joined.reserve(size);
    for (const QStringView part : parts) {
        if (part.isEmpty()) {
            continue;
        }
        if (!joined.isEmpty()) {
            joined.append(separatorText);
        }
        joined.append(part);
    }
    return joined;
}

} // namespace RecordText
