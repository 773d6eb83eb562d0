/*
 * Tests a key by its prefix and then character by character, without trimming or changing it.
 */
#include "McpKey.h"

#include <algorithm>

namespace McpKey {

QString prefix() {
    return QStringLiteral(ORLUNE_MCP_KEY_PREFIX);
}

bool hasPrefix(const QString& text) {
    return text.startsWith(prefix(), Qt::CaseSensitive);
}

bool isUsable(const QString& key) {
    // `isSpace` also covers spaces beyond ASCII, such as U+00A0.
    return hasPrefix(key) && std::none_of(key.cbegin(), key.cend(), [](QChar c) {
               return c.category() == QChar::Other_Control || c.isSpace() ||
                      c == QChar::ReplacementCharacter;
           });
}

} // namespace McpKey
