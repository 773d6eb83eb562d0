/*
 * Starts the companion and turns its run into text that can be shown. run() has resolve() walk the
 * candidate places for a way to start it, then runProgram() launches that with the caller's
 * arguments behind the resolved prefix, gathers both streams in a local event loop and returns one
 * RunResult. A failed start, a nonzero exit, a crash and a passed deadline all come back as a
 * result whose ok is false, and formatOutput() joins its two streams into one text.
 */
#include "McpRunner.h"

#include "OutputText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace McpRunner {

namespace {

const QLatin1String packageScript("/@tarnwick-lab/orlune-mcp/bin/orlune-mcp.js");
const QLatin1String toolFolders("/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin");

// A program that exits with a nonzero status stands for "not found", so a caller that starts it
// anyway gets an ordinary failed run. Outside macOS, run() compares against this value to answer
// with the install hint.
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

// The first way that works wins: node with the package's script, an installed command, one found
// on the PATH, then npx, which may have to download the package. Having node is not enough for the
// first: without the script under one of the roots the search goes on. candidates.which must hold
// a function, since calling an empty one throws.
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
        // -y accepts the install prompt in advance, which would otherwise wait for an answer on
        // the forwarded input. With app version 1.2.0 the package asked for ends in "@1.2.0".
        return {*npx, {QStringLiteral("-y"), "@tarnwick-lab/orlune-mcp@" + packageVersion()}};
    }
    return nothingFound();
}

RunResult run(const QStringList& arguments, const Candidates& candidates, Deadline deadline) {
    const Invocation invocation = resolve(candidates);
#ifndef Q_OS_MACOS
    // The Linux package only suggests npm, so here the user learns what to install.
    if (invocation == nothingFound()) {
        return {.ok = false, .stdoutText = {}, .stderrText = missingCompanionText()};
    }
#endif
    return runProgram(invocation, arguments, deadline);
}

QString stoppedLine(std::chrono::milliseconds deadline) {
    // Fractions are kept: 1500 ms reads "1.5 seconds", while exactly 1000 ms reads "1 second".
    const double seconds = double(deadline.count()) / 1000.0;
    return QStringLiteral("The command did not finish within %1 %2 and was stopped.")
        .arg(seconds)
        .arg(seconds == 1.0 ? QStringLiteral("second") : QStringLiteral("seconds"));
}

RunResult runProgram(const Invocation& invocation, const QStringList& arguments,
                     Deadline deadline) {
    QProcess process;
    process.setProgram(invocation.program);
    process.setArguments(invocation.prefix + arguments);
    process.setProcessEnvironment(childEnvironment(QProcessEnvironment::systemEnvironment()));
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    if (deadline) {
        // A group of its own, so that the deadline also ends what the command started (npx runs
        // the companion as its child, and either may hold the pipes).
        process.setChildProcessModifier([] { ::setpgid(0, 0); });
    }
    process.start();
    // -1 waits without a time limit. A program that cannot be started ends here, with the reason
    // in place of its standard error.
    if (!process.waitForStarted(-1)) {
        return {.ok = false, .stdoutText = {}, .stderrText = process.errorString()};
    }
    // Both pipes are drained as they fill, so a command writing much to either never blocks on
    // a full pipe, and each piece is decoded as it comes: no second copy of a large output is
    // kept, and what lies past the kept part is dropped at once. The run is over when the command
    // ends, even if something it started still holds a pipe open.
    OutputText out;
    OutputText err;
    // The loop is also the context object of the connections below, so they end with it, before
    // the two outputs their lambdas refer to are destroyed.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop,
                     [&] { out.append(process.readAllStandardOutput()); });
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop,
                     [&] { err.append(process.readAllStandardError()); });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    bool stopped = false;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        // Set before the kill, because the process then ends as crashed and only this flag tells a
        // deadline from a crash of the command's own. The negative process id addresses the whole
        // group; the second kill aims at the command itself.
        stopped = true;
        ::kill(-pid_t(process.processId()), SIGKILL);
        process.kill();
    });
    if (deadline) {
        timer.start(*deadline);
    }
    // A process that has already ended sends no further finished signal, so entering the loop then
    // would wait forever when there is no deadline.
    if (process.state() != QProcess::NotRunning) {
        loop.exec();
    }
    // Picks up what is still buffered, such as output that arrived before the signals were
    // connected.
    out.append(process.readAllStandardOutput());
    err.append(process.readAllStandardError());
    QString errText = err.finish();
    if (stopped) {
        if (!errText.isEmpty() && !errText.endsWith(u'\n')) {
            errText += u'\n';
        }
        errText += stoppedLine(*deadline);
    }
    return {
        .ok = !stopped && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
        .stdoutText = out.finish(),
        .stderrText = errText,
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

// List order decides. The file test is needed because folders usually carry the execute bit too;
// symbolic links are followed, so a linked tool counts.
std::optional<QString> resolveExecutable(const QStringList& candidates) {
    for (const QString& candidate : candidates) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) {
            return candidate;
        }
    }
    return std::nullopt;
}

// The search uses the app's own PATH, without the folders childEnvironment() adds. The exit status
// is not consulted: empty output means not found.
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

// The tool folders go first, so a companion script that looks up node by name finds one there even
// when the app was started with a short PATH. An inherited "/x/bin" ends up last, after "/bin:".
QProcessEnvironment childEnvironment(const QProcessEnvironment& parent) {
    QProcessEnvironment environment = parent;
    // An empty inherited PATH would leave a trailing ":" here, which means the working folder.
    const QString inherited = parent.value(QStringLiteral("PATH"));
    environment.insert(QStringLiteral("PATH"),
                       inherited.isEmpty() ? QString(toolFolders) : toolFolders + u':' + inherited);
    return environment;
}

} // namespace McpRunner
