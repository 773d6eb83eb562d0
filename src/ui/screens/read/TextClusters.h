#pragma once

#include <QString>

// Texts shortened for a card count user-perceived characters (grapheme clusters), so an emoji, a
// flag or a letter with combining marks is never cut in half.
namespace TextClusters {

// The first `count` clusters of the text (all of it when it has no more); none for a count
// below 1.
QString left(const QString& text, int count);

// The text as it is when it has at most `limit` clusters; otherwise its first `limit` - 1
// clusters followed by "…". A limit below 1 is treated as 1.
QString shorten(const QString& text, int limit);

} // namespace TextClusters
