#pragma once

#include <QString>

// Texts shortened for a card count user-perceived characters (grapheme clusters), so an emoji, a
// flag or a letter with combining marks is never cut in half.
namespace TextClusters {

// The text as it is when it has at most `limit` clusters; otherwise its first `limit` - 1
// clusters followed by "…". A limit below 1 is treated as 1.
QString shorten(const QString& text, int limit);

} // namespace TextClusters
