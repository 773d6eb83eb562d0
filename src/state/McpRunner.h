#pragma once

#include "RunResult.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <chrono>
#include <functional>
#include <optional>

// Finds and runs the companion command line `orlune-mcp`.
namespace McpRunner {

using Which = std::function<std::optional<QString>(const QString& name)>;

// Where to look for the companion, in the order tried. Tests hand in their own folders.
struct Candidates {
    QStringList node;
    QStringList packageRoots; // global node_modules folders holding the package
    QStringList commands;     // an installed orlune-mcp
    QStringList npx;
    Which which;

    static Candidates standard();
};

// The program to start and the arguments that go before the command line.
struct Invocation {
    QString program;
    QStringList prefix;

    bool operator==(const Invocation&) const = default;
};

Invocation resolve(const Candidates& candidates = Candidates::standard());

// How long a run may take; none waits for as long as the command runs.
using Deadline = std::optional<std::chrono::milliseconds>;

// Runs one command line to completion and blocks the calling thread until it ends. Safe to call
// from several threads at once; call it from a job thread, never the UI thread. A command still
// running at its deadline is killed with everything it started, and fails with its output so far
// and a line that says so.
RunResult run(const QStringList& arguments, const Candidates& candidates = Candidates::standard(),
              Deadline deadline = std::nullopt);

// Starts a resolved program with the companion's environment and collects its output.
RunResult runProgram(const Invocation& invocation, const QStringList& arguments,
                     Deadline deadline = std::nullopt);

// The last line of a run stopped at its deadline.
QString stoppedLine(std::chrono::milliseconds deadline);

// What a run on Linux reports when no way to start the companion was found.
QString missingCompanionText();

// The text an alert shows for a result.
QString formatOutput(const RunResult& result);

// The app's own version, which pins the package fetched through npx; "latest" when unknown.
QString packageVersion();

std::optional<QString> resolveExecutable(const QStringList& candidates);
std::optional<QString> whichExecutable(const QString& name);

// The parent's environment with the usual tool folders ahead of its PATH.
QProcessEnvironment childEnvironment(const QProcessEnvironment& parent);

} // namespace McpRunner
