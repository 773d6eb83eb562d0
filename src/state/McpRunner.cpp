#include "McpRunner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

namespace McpRunner {

namespace {

const QLatin1String packageScript("/@tarnwick-lab/orlune-mcp/bin/orlune-mcp.js");
const QLatin1String toolFolders("/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin");

QString decodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text;
}

} // namespace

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
    return {QStringLiteral("/usr/bin/false"), {}};
}

RunResult run(const QStringList& arguments, const Candidates& candidates) {
    return runProgram(resolve(candidates), arguments);
}

RunResult runProgram(const Invocation& invocation, const QStringList& arguments) {
    QProcess process;
    process.setProgram(invocation.program);
    process.setArguments(invocation.prefix + arguments);
    process.setProcessEnvironment(childEnvironment(QProcessEnvironment::systemEnvironment()));
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    if (!process.waitForStarted(-1)) {
        return {.ok = false, .stdoutText = {}, .stderrText = process.errorString()};
    }
    // Waiting buffers both pipes as data arrives, so a chatty command never blocks on a full pipe.
    process.waitForFinished(-1);
    return {
        .ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
        .stdoutText = decodeUtf8(process.readAllStandardOutput()),
        .stderrText = decodeUtf8(process.readAllStandardError()),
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
    const QString path = decodeUtf8(which.readAllStandardOutput()).trimmed();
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
