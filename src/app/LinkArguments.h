#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

// An orlune-mcp: link carries an MCP key, and a process's command line is open to every local
// account (ps, /proc/<pid>/cmdline). So a launch takes its links out of argv before anything
// else reads it.
namespace LinkArguments {

// Every argument that is an orlune-mcp: link, in order. Each one's text is overwritten in place,
// so the command line no longer shows it, and argv and argc are left without them.
QStringList take(int& argc, char** argv);

// The arguments that are orlune-mcp: links.
QList<QUrl> linksIn(const QStringList& arguments);

} // namespace LinkArguments
