#pragma once

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>

// What a test run under scripts/lib/with-keyring learns of its private keyring.
namespace PrivateKeyring {

// The prompts raised so far (the keyring's stand-in prompter logs a line each); -1 outside
// with-keyring.
inline qsizetype prompts() {
    QFile log(qEnvironmentVariable("WITH_KEYRING_PROMPT_LOG"));
    return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : -1;
}

// What another Secret Service client (secret-tool) finds stored under `service`.
inline QByteArray items(const QString& service) {
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"),
                                               QStringLiteral("service"), service});
    tool.waitForFinished();
    return tool.readAllStandardOutput();
}

} // namespace PrivateKeyring
