#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Whether the companion holds an MCP key, read from the token file it writes. The answer is
// cached; call from the main thread only.
namespace McpKeyStore {

// True when the token file holds a key with the MCP key prefix. The answer, false included, is
// kept for cacheLifetimeMs.
bool isProvisioned();
// Forgets the cached answer, so the next isProvisioned() reads the file again.
void invalidateCache();
// Whether the companion's fallback link handler is installed. It exists only on macOS; elsewhere
// the system's own scheme registration takes its place, and this is always false.
bool handlerInstalled();

inline constexpr qint64 cacheLifetimeMs = 120 * 1000;

// $HOME/.config/orlune-mcp/token: the companion writes it there whatever XDG_CONFIG_HOME says.
QString tokenPath();
QString handlerPath();

// The key in a token file's content: a JSON object's string "key" (empty means none), else the
// whole text as UTF-8 when it carries the prefix. Invalid UTF-8 holds no key.
std::optional<QString> keyFromContent(const QByteArray& content);

// Milliseconds on a monotonic clock. Tests replace it; an empty function restores the real one.
using Clock = std::function<qint64()>;
void setClock(Clock clock);

} // namespace McpKeyStore
