#pragma once

#include "McpRunner.h"

#include <QString>

// The repository's stand-in companion, found as an installed command and nothing else, so a
// test never reaches a real orlune-mcp or npx on the machine.
namespace StandInCompanion {

QString scriptPath();
McpRunner::Candidates candidates();

} // namespace StandInCompanion
