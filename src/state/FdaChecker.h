#pragma once

#include "FdaStatus.h"

#include <QDateTime>
#include <QString>

// Proves Full Disk Access by opening the Messages database read-only, and records the outcome
// in ~/.orlune/fda-status.json for the app's later reads and for the companion.
namespace FdaChecker {

QString statusPath();
QString messagesDatabasePath();

// Blocks for two aggregate queries on a database that may be large: call it on
// BackgroundJobs::pool(), never the UI thread. Only a regular file is read; anything else at the
// path (a folder, a FIFO, a socket, a device) is a failed open, found without waiting on it.
FdaStatus checkAndPersist();

FdaStatus loadPersistedStatus();

// The error code recorded for a failed open: "fda_denied" when the message speaks of
// authorization or a forbidden operation, otherwise the message itself.
QString classifyOpenError(const QString& message);

// Message dates count nanoseconds since 2001-01-01 00:00:00 UTC.
QDateTime messageDate(qint64 nanosecondsSince2001);

} // namespace FdaChecker
