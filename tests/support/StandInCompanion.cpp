#include "StandInCompanion.h"

namespace StandInCompanion {

QString scriptPath() {
    return QStringLiteral(ORLUNE_SOURCE_DIR "/tools/companion/bin/orlune-mcp.js");
}

McpRunner::Candidates candidates() {
    return {
        .node = {},
        .packageRoots = {},
        .commands = {scriptPath()},
        .npx = {},
        .which = [](const QString&) -> std::optional<QString> { return std::nullopt; },
    };
}

} // namespace StandInCompanion
