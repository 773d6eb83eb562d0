#pragma once

#include "McpRunner.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>
#include <optional>

class TestHome;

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

// Sets or clears one environment variable for as long as it lives, then puts it back.
class Variable {
public:
    Variable(const char* name, const std::optional<QByteArray>& value);
    ~Variable();
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

// On Linux the stand-in's installs name Orlune and orlune-sync by the paths it finds on PATH and
// tell a running systemd user manager about the timer. This puts both programs first on PATH (in
// <home>/bin; the launcher given, or one that exits 0) and leaves no user manager to reach, so a
// test never touches the systemd of the machine it runs on.
class AgentPrograms {
public:
    explicit AgentPrograms(const TestHome& home, const QString& launcher = {});

private:
    QTemporaryDir runtime_;
    Variable path_;
    Variable runtimeDir_;
    Variable bus_;
};

} // namespace StandInCompanion
