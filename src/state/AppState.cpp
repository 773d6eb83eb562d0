/*
 * Builds the paths of the companion's status files from one home folder and condenses those files
 * into run dates, per-source results and a single health code. Every loader reads its file again
 * through JsonFile and gives none or an empty list when no JSON object comes back.
 * lastBackgroundRunDate and overallHealth work on top of the loaders, and overallHealth falls back
 * on the existence of the schedule file when no finished run is known. The home folder is the one
 * piece of state kept in the process, and a mutex guards it.
 */
#include "AppState.h"

#include "JsonFile.h"
#include "StatusDate.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <array>

namespace AppState {

namespace {

// The mutex guards path, which overrideHome may replace while another thread builds a file path.
struct HomeFolder {
    QMutex mutex;
    QString path = QDir::homePath();
};

// A function-local static is created at the first call, and C++ lets just one thread do it, so
// QDir::homePath() is asked once and whoever comes first needs no setup.
HomeFolder& homeFolder() {
    static HomeFolder folder;
    return folder;
}

// The suffix must bring its own leading slash, since the two parts are simply joined: "/home/u"
// and "/.orlune" give "/home/u/.orlune".
QString underHome(const char* suffix) {
    return home() + QLatin1String(suffix);
}

#ifndef Q_OS_MACOS
// The base of the login-start and background-sync files the companion writes on Linux: an
// absolute XDG_CONFIG_HOME, else ~/.config, resolved as the companion resolves it.
QString configHome() {
    // An unset or empty variable gives an empty string, which is not an absolute path, so it takes
    // the ~/.config branch just as a relative value does. An absolute value wins over home(), and
    // so over overrideHome too.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    return QDir::isAbsolutePath(configured) ? configured : home() + QLatin1String("/.config");
}
#endif

// Follows symbolic links, so a link whose target is gone counts as absent.
bool fileExists(const QString& path) {
    return QFileInfo::exists(path);
}

// Source names as keyed in sync-results.json, in the order the app shows them.
constexpr std::array<const char*, 5> sourceNames{"imessage", "browser", "calendar",
                                                 "claude-desktop", "shell-history"};

// Only an exit value of exactly 1 is a failure. None, 0 and other numbers such as 2 are not, so
// overallHealth does not report them.
bool failed(const std::optional<qint64>& exitValue) {
    return exitValue == 1;
}

} // namespace

// Returns a copy made under the lock, so the caller's string stays intact when overrideHome runs
// later.
QString home() {
    HomeFolder& folder = homeFolder();
    QMutexLocker lock(&folder.mutex);
    return folder.path;
}

// Paths are built at each call, so the new folder applies from the next one on. Strings handed out
// before keep the old folder.
void overrideHome(const QString& path) {
    HomeFolder& folder = homeFolder();
    QMutexLocker lock(&folder.mutex);
    folder.path = path;
}

QString orluneFolder() {
    return underHome("/.orlune");
}
QString daemonStatusPath() {
    return underHome("/.orlune/daemon-status.json");
}
QString syncResultsPath() {
    return underHome("/.orlune/sync-results.json");
}
QString imessageStatePath() {
    return underHome("/.orlune/imessage-state.json");
}
QString syncConfigPath() {
    return underHome("/.orlune/sync-config.json");
}
QString fdaStatusPath() {
    return underHome("/.orlune/fda-status.json");
}
QString updateAvailablePath() {
    return underHome("/.orlune/update-available.json");
}
QString updateProgressPath() {
    return underHome("/.orlune/update-progress.json");
}
#ifdef Q_OS_MACOS
QString daemonPlistPath() {
    return underHome("/Library/LaunchAgents/com.tarnwicklab.orlune-mcp.sync.plist");
}
QString menuPlistPath() {
    return underHome("/Library/LaunchAgents/com.tarnwicklab.orlune-mcp.menu.plist");
}
#else
// Nothing reads launch agents here: the schedule is a systemd user timer and the login start an
// XDG autostart entry (docs/companion-linux.md).
QString daemonPlistPath() {
    return configHome() + QLatin1String("/systemd/user/orlune-sync.timer");
}
QString menuPlistPath() {
    return configHome() + QLatin1String("/autostart/orlune.desktop");
}
#endif

// Only the file's existence is tested; whether the system has loaded or started the job is not
// asked.
bool backgroundSyncInstalled() {
    return fileExists(daemonPlistPath());
}
bool menuAtLoginInstalled() {
    return fileExists(menuPlistPath());
}

// None means that no object could be read. A tick can still come back without finishedAt, and
// overallHealth treats the two cases differently.
std::optional<DaemonTickStatus> loadDaemonTick() {
    const std::optional<QJsonObject> object = JsonFile::readObject(daemonStatusPath());
    if (!object) {
        return std::nullopt;
    }
    auto exitValue = [&](QLatin1String key) { return JsonFile::integralValue(object->value(key)); };
    return DaemonTickStatus{
        .finishedAt = StatusDate::parse(object->value(QLatin1String("finished_at"))),
        .imessageExit = exitValue(QLatin1String("imessage_exit")),
        .browserExit = exitValue(QLatin1String("browser_exit")),
        .calendarExit = exitValue(QLatin1String("calendar_exit")),
        .claudeDesktopExit = exitValue(QLatin1String("claude_desktop_exit")),
        .shellHistoryExit = exitValue(QLatin1String("shell_history_exit")),
    };
}

// The result follows the order of sourceNames, not of the file, and names outside that list are
// ignored. A source whose entry is missing or not an object is left out, so the list may be
// shorter than five.
QList<SourceStatus> loadSourceStatuses() {
    QList<SourceStatus> statuses;
    const std::optional<QJsonObject> object = JsonFile::readObject(syncResultsPath());
    if (!object) {
        return statuses;
    }
    const QJsonValue sources = object->value(QLatin1String("sources"));
    if (!sources.isObject()) {
        return statuses;
    }
    const QJsonObject byName = sources.toObject();
    for (const char* name : sourceNames) {
        const QJsonValue entry = byName.value(QLatin1String(name));
        if (!entry.isObject()) {
            continue;
        }
        const QJsonObject fields = entry.toObject();
        SourceStatus status;
        status.name = QString::fromLatin1(name);
        // When "status" is missing or not a string, the struct's default "unknown" stays in place.
        if (const QJsonValue value = fields.value(QLatin1String("status")); value.isString()) {
            status.status = value.toString();
        }
        status.finishedAt = StatusDate::parse(fields.value(QLatin1String("finished_at")));
        status.message = fields.value(QLatin1String("message")).toString();
        statuses.append(status);
    }
    return statuses;
}

std::optional<QDateTime> lastImessageSyncDate() {
    const std::optional<QJsonObject> object = JsonFile::readObject(imessageStatePath());
    if (!object) {
        return std::nullopt;
    }
    return StatusDate::parse(object->value(QLatin1String("last_sync_at")));
}

// Takes the latest date found in either file, because each may lack dates. With a tick finished at
// 10:00 and sources at 09:50 and 10:05, the result is 10:05; with no date at all it is none.
std::optional<QDateTime> lastBackgroundRunDate() {
    std::optional<QDateTime> latest;
    auto consider = [&latest](const std::optional<QDateTime>& date) {
        if (date && (!latest || *date > *latest)) {
            latest = date;
        }
    };
    if (const std::optional<DaemonTickStatus> tick = loadDaemonTick()) {
        consider(tick->finishedAt);
    }
    for (const SourceStatus& source : loadSourceStatuses()) {
        consider(source.finishedAt);
    }
    return latest;
}

// The order of the checks sets which problem is named: denied access hides all others, and a
// failed iMessage sync hides failures of the other sources. With imessageExit 1 and browserExit 1
// the code is "imessage_failed".
QString overallHealth(FdaStatus fda) {
    if (fda == FdaStatus::denied) {
        return QStringLiteral("needs_full_disk_access");
    }
    auto notRunYet = [] {
        return backgroundSyncInstalled() ? QStringLiteral("waiting")
                                         : QStringLiteral("not_configured");
    };
    const std::optional<DaemonTickStatus> tick = loadDaemonTick();
    if (!tick) {
        return notRunYet();
    }
    if (failed(tick->imessageExit)) {
        return QStringLiteral("imessage_failed");
    }
    if (failed(tick->browserExit) || failed(tick->calendarExit) ||
        failed(tick->claudeDesktopExit) || failed(tick->shellHistoryExit)) {
        return QStringLiteral("partial_failure");
    }
    // Reached only when no source failed. A tick without a finish time does not count as a
    // completed run, so it is judged like a missing file.
    if (tick->finishedAt) {
        return QStringLiteral("ok");
    }
    return notRunYet();
}

// Each unit is truncated, never rounded up: 59 s is "just now", 60 s "1m ago", 3599 s "59m ago",
// 3600 s "1h ago", 86399 s "23h ago" and 86400 s "1d ago".
QString relativeTime(const std::optional<QDateTime>& date, const QDateTime& now) {
    if (!date) {
        return QStringLiteral("never");
    }
    // Whole seconds, truncated toward zero; a date in the future counts as just now.
    const qint64 seconds = date->msecsTo(now) / 1000;
    if (seconds <= 59) {
        return QStringLiteral("just now");
    }
    if (seconds <= 3599) {
        return QStringLiteral("%1m ago").arg(seconds / 60);
    }
    if (seconds <= 86399) {
        return QStringLiteral("%1h ago").arg(seconds / 3600);
    }
    return QStringLiteral("%1d ago").arg(seconds / 86400);
}

} // namespace AppState
