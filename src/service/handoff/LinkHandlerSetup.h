#pragma once

#include <QString>

// Launch-time registration of the app as the handler of orlune-mcp:// links.
namespace LinkHandlerSetup {

// A program running from its build tree registers a user desktop entry for itself on the job
// pool, and logs why when that fails; an installed program leaves it to its package.
void registerBuildTree(const QString& executable);

} // namespace LinkHandlerSetup
