#include "McpRunner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringDecoder>

namespace McpRunner {

namespace {

const QLatin1String packageScript("/@tarnwick-lab/orlune-mcp/bin/orlune-mcp.js");
const QLatin1String toolFolders("/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin");

// How many bytes at the end of `bytes` begin a UTF-8 character that the output was cut off in:
// a lead byte and the continuation bytes it allows, fewer than it needs. Zero when the end is
// whole, or when those bytes could never begin a character.
qsizetype cutOffTail(QByteArrayView bytes) {
    for (qsizetype length = 1; length <= 3 && length <= bytes.size(); ++length) {
        const auto lead = static_cast<unsigned char>(bytes[bytes.size() - length]);
        if (lead >= 0x80 && lead < 0xc0) {
            continue; // a continuation byte: the lead is further back
        }
        const qsizetype needed = lead >= 0xc2 && lead <= 0xdf   ? 2
                                 : lead >= 0xe0 && lead <= 0xef ? 3
                                 : lead >= 0xf0 && lead <= 0xf4 ? 4
                                                                : 0;
        if (needed <= length) {
            return 0;
        }
        if (length >= 2) {
            // The second byte's range narrows for these leads (overlong forms, surrogates and
            // code points past U+10FFFF).
            const auto second = static_cast<unsigned char>(bytes[bytes.size() - length + 1]);
            const unsigned char low = lead == 0xe0 ? 0xa0 : lead == 0xf0 ? 0x90 : 0x80;
            const unsigned char high = lead == 0xed ? 0x9f : lead == 0xf4 ? 0x8f : 0xbf;
            if (second < low || second > high) {
                return 0;
            }
        }
        return length;
    }
    return 0;
}

// The output as text, empty when it is not UTF-8. A stateless decoder, so bytes that only begin
// a character are not quietly held back: they are dropped when they are a cut-off last character
// (a command killed mid-write), and make the output invalid anywhere else.
QString decodeUtf8(const QByteArray& bytes) {
    const QByteArrayView whole = QByteArrayView(bytes).chopped(cutOffTail(bytes));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(whole);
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
