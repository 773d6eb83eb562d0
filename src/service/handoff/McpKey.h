#pragma once

#include <QString>

// The MCP key's fixed prefix, the only part of its form the app checks.
namespace McpKey {

// Four characters: three lower-case letters and "_", set at build time.
QString prefix();

// True when the text, as given, begins with the prefix (case-sensitive).
bool hasPrefix(const QString& text);

} // namespace McpKey
