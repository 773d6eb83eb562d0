/*
 * Points the companion lookup at the repository's script and shields a test from the machine's own
 * programs and session. Environment changes are made by objects that restore the earlier value
 * when destroyed, so they must outlive the child processes' start.
 */
#include "StandInCompanion.h"

#include "TestHome.h"

#include <QFile>
#include <QtTest>

namespace StandInCompanion {

QString scriptPath() {
    return QStringLiteral(ORLUNE_SOURCE_DIR "/tools/companion/bin/orlune-mcp.js");
}

// With the other lists empty and `which` finding nothing, the script is the one candidate left.
McpRunner::Candidates candidates() {
    return {
        .node = {},
        .packageRoots = {},
        .commands = {scriptPath()},
        .npx = {},
        .which = [](const QString&) -> std::optional<QString> { return std::nullopt; },
    };
}

// Remembers an unset variable apart from an empty one, so the destructor can restore either.
Variable::Variable(const char* name, const std::optional<QByteArray>& value)
    : name_(name),
      previous_(qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name))
                                                : std::nullopt) {
    if (value) {
        qputenv(name, *value);
    } else {
        qunsetenv(name);
    }
}

Variable::~Variable() {
    if (previous_) {
        qputenv(name_, *previous_);
    } else {
        qunsetenv(name_);
    }
}

AgentPrograms::AgentPrograms(const TestHome& home, const QString& launcher)
    : path_("PATH", home.filePath(QStringLiteral("bin")).toUtf8() + ':' + qgetenv("PATH")),
      runtimeDir_("XDG_RUNTIME_DIR", runtime_.path().toUtf8()),
      bus_("DBUS_SESSION_BUS_ADDRESS", std::nullopt) {
    const QString app = home.filePath(QStringLiteral("bin/Orlune"));
    const QString sync = home.filePath(QStringLiteral("bin/orlune-sync"));
    home.write(QStringLiteral("bin/Orlune"), "#!/bin/sh\nexit 0\n");
    if (launcher.isEmpty()) {
        home.write(QStringLiteral("bin/orlune-sync"), "#!/bin/sh\nexit 0\n");
    } else {
        QVERIFY(QFile::link(launcher, sync));
    }
    // Setting permissions follows a link, so a given launcher's own file gains the owner's execute
    // bit.
    for (const QString& program : {app, sync}) {
        QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner));
    }
}

} // namespace StandInCompanion
