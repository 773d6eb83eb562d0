#pragma once

#include "RunResult.h"

#include <QProcessEnvironment>
#include <QStringList>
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

// Runs one command line to completion and blocks the calling thread until it ends. Safe to call
// from several threads at once; call it from a job thread, never the UI thread.
RunResult run(const QStringList& arguments, const Candidates& candidates = Candidates::standard());

// Starts a resolved program with the companion's environment and collects its output.
RunResult runProgram(const Invocation& invocation, const QStringList& arguments);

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
