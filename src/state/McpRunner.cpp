#include "McpRunner.h"

#include "OutputText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace McpRunner {

namespace {

const QLatin1String packageScript("/@tarnwick-lab/orlune-mcp/bin/orlune-mcp.js");
const QLatin1String toolFolders("/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin");

Invocation nothingFound() {
    return {QStringLiteral("/usr/bin/false"), {}};
}

} // namespace

QString missingCompanionText() {
    return QStringLiteral("Orlune could not find its companion, orlune-mcp. Install npm (sudo apt "
                          "install npm), and Orlune fetches the companion the next time it needs "
                          "it.");
}

Candidates Candidates::standard() {
    return {
        .node = {QStringLiteral("/opt/homebrew/bin/node"), QStringLiteral("/usr/local/bin/node"),
                 QStringLiteral("/usr/bin/node")},
        .packageRoots = {QStringLiteral("/opt/homebrew/lib/node_modules"),
                         QStringLiteral("/usr/local/lib/node_modules")},
        .commands = {QStringLiteral("/opt/homebrew/bin/orlune-mcp"),
                     QStringLiteral("/usr/local/bin/orlune-mcp")},
        .npx = {QStringLiteral("/opt/homebrew/bin/npx"), QStringLiteral("/usr/local/bin/npx")},
        .which = whichExecutable,
    };
}

Invocation resolve(const Candidates& candidates) {
    if (const std::optional<QString> node = resolveExecutable(candidates.node)) {
        for (const QString& root : candidates.packageRoots) {
            const QString script = root + packageScript;
            if (QFileInfo::exists(script)) {
                return {*node, {script}};
            }
        }
    }
    if (const std::optional<QString> command = resolveExecutable(candidates.commands)) {
        return {*command, {}};
    }
    if (const std::optional<QString> command = candidates.which(QStringLiteral("orlune-mcp"))) {
        return {*command, {}};
    }
    std::optional<QString> npx = resolveExecutable(candidates.npx);
    if (!npx) {
        npx = candidates.which(QStringLiteral("npx"));
    }
    if (npx) {
        return {*npx, {QStringLiteral("-y"), "@tarnwick-lab/orlune-mcp@" + packageVersion()}};
    }
    return nothingFound();
}

RunResult run(const QStringList& arguments, const Candidates& candidates) {
    const Invocation invocation = resolve(candidates);
#ifndef Q_OS_MACOS
    // The Linux package only suggests npm, so here the user learns what to install.
    if (invocation == nothingFound()) {
        return {.ok = false, .stdoutText = {}, .stderrText = missingCompanionText()};
    }
#endif
    return runProgram(invocation, arguments);
}

RunResult runProgram(const Invocation& invocation, const QStringList& arguments) {
    QProcess process;
    process.setProgram(invocation.program);
    process.setArguments(invocation.prefix + arguments);
    process.setProcessEnvironment(childEnvironment(QProcessEnvironment::systemEnvironment()));
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.setReadChannel(QProcess::StandardOutput); // the channel waitForReadyRead waits for
    process.start();
    if (!process.waitForStarted(-1)) {
        return {.ok = false, .stdoutText = {}, .stderrText = process.errorString()};
    }
    // Standard output is decoded as it arrives: the decoding overlaps the command's own work and
    // no second copy of a large output is kept. Every wait reads both pipes, so a command writing
    // much to standard error does not block on a full pipe either.
    OutputText out;
    while (process.waitForReadyRead(-1)) {
        out.append(process.readAll());
    }
    // Waiting for output stops when the command ends or closes its standard output; it may run
    // on after that. What it wrote last was read when it ended.
    process.waitForFinished(-1);
    out.append(process.readAll());
    return {
        .ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
        .stdoutText = out.finish(),
        .stderrText = OutputText::decode(process.readAllStandardError()),
    };
}

QString formatOutput(const RunResult& result) {
    QStringList parts;
    if (!result.stdoutText.isEmpty()) {
        parts << result.stdoutText.trimmed();
    }
    if (!result.stderrText.isEmpty()) {
        parts << result.stderrText.trimmed();
    }
    if (parts.isEmpty()) {
        parts << (result.ok ? QStringLiteral("(no output)") : QStringLiteral("Command failed."));
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString packageVersion() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("latest") : version;
}

std::optional<QString> resolveExecutable(const QStringList& candidates) {
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<QString> whichExecutable(const QString& name) {
    QProcess which;
    which.setStandardErrorFile(QProcess::nullDevice());
    which.start(QStringLiteral("/usr/bin/which"), {name});
    if (!which.waitForStarted(-1)) {
        return std::nullopt;
    }
    which.waitForFinished(-1);
    const QString path = OutputText::decode(which.readAllStandardOutput()).trimmed();
    if (path.isEmpty()) {
        return std::nullopt;
    }
    return path;
}

QProcessEnvironment childEnvironment(const QProcessEnvironment& parent) {
    QProcessEnvironment environment = parent;
    // An empty inherited PATH would leave a trailing ":" here, which means the working folder.
    const QString inherited = parent.value(QStringLiteral("PATH"));
    environment.insert(QStringLiteral("PATH"),
                       inherited.isEmpty() ? QString(toolFolders) : toolFolders + u':' + inherited);
    return environment;
}

} // namespace McpRunner
