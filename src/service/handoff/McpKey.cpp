#include "McpKey.h"

namespace McpKey {

QString prefix() {
    return QStringLiteral(ORLUNE_MCP_KEY_PREFIX);
}

bool hasPrefix(const QString& text) {
    return text.startsWith(prefix(), Qt::CaseSensitive);
}

} // namespace McpKey
