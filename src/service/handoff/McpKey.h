#pragma once

#include <QString>

// The MCP key's fixed prefix, and what a key handed to the companion may hold.
namespace McpKey {

// Four characters: three lower-case letters and "_", set at build time.
QString prefix();

// True when the text, as given, begins with the prefix (case-sensitive).
bool hasPrefix(const QString& text);

// True when the key has the prefix and would reach the companion's command line whole: no
// control character (a NUL would end it there), no white space inside, and no replacement
// character standing for bytes that were not UTF-8.
bool isUsable(const QString& key);

} // namespace McpKey
