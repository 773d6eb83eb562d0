/*
 * Finds out whether the Messages database can be read by really opening it, and keeps the answer
 * in a JSON status file. checkAndPersist opens the file, checks that it is a regular one, hands
 * the descriptor to DescriptorDatabase, runs two small queries and writes the outcome before
 * returning it. loadPersistedStatus turns that file back into a status without touching the
 * database. The keys "ok" and "error" link the two, so a change to either side must be made in
 * both.
 */
#include "FdaChecker.h"

#include "AppState.h"
#include "DescriptorDatabase.h"
#include "JsonFile.h"
#include "StatusDate.h"

#include <QFile>
#include <QJsonObject>
#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FdaChecker {

namespace {

// Each outcome of a check is written through here, so each carries a time and a source. fields is
// taken by value, so the additions stay out of the caller's object.
void writeStatus(QJsonObject fields) {
    fields.insert(QLatin1String("checked_at"), StatusDate::format(QDateTime::currentDateTimeUtc()));
    fields.insert(QLatin1String("source"), QStringLiteral("app"));
    JsonFile::writeObject(statusPath(), fields);
}

// Runs a one-row aggregate query; none when it fails to prepare or yields no row.
template <typename Read>
auto singleValue(sqlite3* db, const char* sql, Read read)
    -> std::optional<decltype(read(nullptr))> {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
        // Finalizing a null statement does nothing, so this is fine when prepare produced none.
        sqlite3_finalize(statement);
        return std::nullopt;
    }
    std::optional<decltype(read(nullptr))> value;
    if (sqlite3_step(statement) == SQLITE_ROW) {
        value = read(statement);
    }
    sqlite3_finalize(statement);
    return value;
}

} // namespace

QString statusPath() {
    return AppState::fdaStatusPath();
}

QString messagesDatabasePath() {
    return AppState::home() + QLatin1String("/Library/Messages/chat.db");
}

// Gives the stored "error" code. "unable to open database file: Operation not permitted" becomes
// "fda_denied", whereas a text ending in "Permission denied" matches neither phrase and is stored
// as it is.
QString classifyOpenError(const QString& message) {
    if (message.contains(u"authorization", Qt::CaseInsensitive) ||
        message.contains(u"operation not permitted", Qt::CaseInsensitive)) {
        return QStringLiteral("fda_denied");
    }
    return message;
}

// The result is in whole seconds, rounded down: 1500000000 ns is 1500 ms, which makes 978307201500
// ms since 1970 and so 2001-01-01 00:00:01 UTC.
QDateTime messageDate(qint64 nanosecondsSince2001) {
    constexpr qint64 msecsFrom1970To2001 = 978307200000;
    const qint64 milliseconds = nanosecondsSince2001 / 1000000;
    const double seconds = (static_cast<double>(milliseconds) + msecsFrom1970To2001) / 1000.0;
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(seconds)), Qt::UTC);
}

FdaStatus checkAndPersist() {
    const QByteArray path = QFile::encodeName(messagesDatabasePath());
    // Opened without waiting (a FIFO's open would wait for a writer for good, a device's for its
    // line) and then read only if it is a regular file. SQLite reads this very descriptor.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // Saved at once, because later calls may overwrite errno.
    const int openError = errno;
    // The file, or a folder on the way to it, does not exist. Any other error means that something
    // is there but cannot be opened, which counts as denied.
    if (fd < 0 && (openError == ENOENT || openError == ENOTDIR)) {
        writeStatus({{QLatin1String("ok"), false}, {QLatin1String("error"), "no_imessage"}});
        return FdaStatus::noImessage;
    }
    const auto deny = [](const QString& message) {
        writeStatus({{QLatin1String("ok"), false},
                     {QLatin1String("error"), classifyOpenError(message)},
                     {QLatin1String("detail"), message}});
        return FdaStatus::denied;
    };
    if (fd < 0) {
        return deny(QStringLiteral("unable to open database file: ") + qt_error_string(openError));
    }
    // Asks about the open descriptor, not the path, so the answer holds for the very file that is
    // read afterwards.
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return deny(QStringLiteral("unable to open database file: not a regular file"));
    }

    sqlite3* db = nullptr;
    const int opened = DescriptorDatabase::open(fd, &db);
    ::close(fd);
    if (opened != SQLITE_OK) {
        // The text belongs to the connection and must be copied before sqlite3_close. db is null
        // when SQLite could not even allocate a connection.
        const QString message = db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db))
                                              : QStringLiteral("unable to open database");
        sqlite3_close(db);
        return deny(message);
    }

    // A query that gives no value counts as 0 chats and does not change the status, which the
    // successful open has already settled.
    const int chatCount = singleValue(db, "SELECT COUNT(*) FROM chat", [](sqlite3_stmt* row) {
                              return sqlite3_column_int(row, 0);
                          }).value_or(0);
    const std::optional<qint64> newest =
        singleValue(db, "SELECT MAX(date) FROM message",
                    [](sqlite3_stmt* row) { return sqlite3_column_int64(row, 0); });
    sqlite3_close(db);

    QJsonObject fields{{QLatin1String("ok"), true}, {QLatin1String("chat_count"), chatCount}};
    // MAX over an empty table still yields a row, holding NULL, which SQLite reads as 0. The test
    // keeps that from being stored as a message from 2001.
    if (newest && *newest > 0) {
        fields.insert(QLatin1String("latest_message"), StatusDate::format(messageDate(*newest)));
    }
    writeStatus(fields);
    return FdaStatus::granted;
}

FdaStatus loadPersistedStatus() {
    const std::optional<QJsonObject> object = JsonFile::readObject(statusPath());
    if (!object) {
        return FdaStatus::unknown;
    }
    // Only the JSON value true matches; 1 or "true" does not.
    if (object->value(QLatin1String("ok")) == QJsonValue(true)) {
        return FdaStatus::granted;
    }
    if (object->value(QLatin1String("error")) == QJsonValue(QStringLiteral("no_imessage"))) {
        return FdaStatus::noImessage;
    }
    // Whatever else the object holds, even nothing, counts as denied; unknown is kept for when no
    // object can be read.
    return FdaStatus::denied;
}

} // namespace FdaChecker
