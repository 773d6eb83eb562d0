#pragma once

#include "FdaStatus.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The last background run, as the companion records it in daemon-status.json.
struct DaemonTickStatus {
    std::optional<QDateTime> finishedAt;
    std::optional<qint64> imessageExit;
    std::optional<qint64> browserExit;
    std::optional<qint64> calendarExit;
    std::optional<qint64> claudeDesktopExit;
    std::optional<qint64> shellHistoryExit;
};

// One source's result in sync-results.json.
struct SourceStatus {
    QString name;
    QString status = QStringLiteral("unknown");
    std::optional<QDateTime> finishedAt;
    QString message;
};

// What the companion leaves on disk, read afresh at every call. Safe on any thread.
namespace AppState {

// The user's home folder, determined once per process.
QString home();
// Points home() somewhere else; for tests, which each work in a temporary home.
void overrideHome(const QString& path);

QString orluneFolder();
QString daemonStatusPath();
QString syncResultsPath();
QString imessageStatePath();
QString syncConfigPath();
QString fdaStatusPath();
QString updateAvailablePath();
QString updateProgressPath();
// The files whose existence means "installed": launch agents on macOS; on Linux the systemd user
// timer of the background sync and the XDG autostart entry.
QString daemonPlistPath();
QString menuPlistPath();

bool backgroundSyncInstalled();
bool menuAtLoginInstalled();

std::optional<DaemonTickStatus> loadDaemonTick();
QList<SourceStatus> loadSourceStatuses();
std::optional<QDateTime> lastImessageSyncDate();
std::optional<QDateTime> lastBackgroundRunDate();

// One of "needs_full_disk_access", "not_configured", "waiting", "imessage_failed",
// "partial_failure", "ok".
QString overallHealth(FdaStatus fda);

// "never", "just now", "5m ago", "2h ago", "3d ago".
QString relativeTime(const std::optional<QDateTime>& date,
                     const QDateTime& now = QDateTime::currentDateTimeUtc());

} // namespace AppState
