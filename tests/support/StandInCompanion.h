#pragma once

#include "McpRunner.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The repository's stand-in companion, found as an installed command and nothing else, so a
// test never reaches a real orlune-mcp or npx on the machine.
namespace StandInCompanion {

QString scriptPath();
McpRunner::Candidates candidates();

// Sets one of the stand-in's ORLUNE_COMPANION_* switches for as long as it lives; the child
// processes inherit it.
class Switch {
public:
    Switch(const char* name, const QByteArray& value) : name_(name) { qputenv(name, value); }
    ~Switch() { qunsetenv(name_); }
    Switch(const Switch&) = delete;
    Switch& operator=(const Switch&) = delete;

private:
    const char* name_;
};

} // namespace StandInCompanion
