#include "FdaChecker.h"

#include "AppState.h"
#include "JsonFile.h"
#include "StatusDate.h"

#include <QFileInfo>
#include <QJsonObject>
#include <cmath>
#include <sqlite3.h>

namespace FdaChecker {

namespace {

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

QString classifyOpenError(const QString& message) {
    if (message.contains(u"authorization", Qt::CaseInsensitive) ||
        message.contains(u"operation not permitted", Qt::CaseInsensitive)) {
        return QStringLiteral("fda_denied");
    }
    return message;
}

QDateTime messageDate(qint64 nanosecondsSince2001) {
    constexpr qint64 msecsFrom1970To2001 = 978307200000;
    const qint64 milliseconds = nanosecondsSince2001 / 1000000;
    const double seconds = (static_cast<double>(milliseconds) + msecsFrom1970To2001) / 1000.0;
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(seconds)), Qt::UTC);
}

FdaStatus checkAndPersist() {
    const QString databasePath = messagesDatabasePath();
    if (!QFileInfo::exists(databasePath)) {
        writeStatus({{QLatin1String("ok"), false}, {QLatin1String("error"), "no_imessage"}});
        return FdaStatus::noImessage;
    }

    sqlite3* db = nullptr;
    const QByteArray path = QFileInfo(databasePath).absoluteFilePath().toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        const QString message = db != nullptr ? QString::fromUtf8(sqlite3_errmsg(db))
                                              : QStringLiteral("unable to open database");
        writeStatus({{QLatin1String("ok"), false},
                     {QLatin1String("error"), classifyOpenError(message)},
                     {QLatin1String("detail"), message}});
        sqlite3_close(db);
        return FdaStatus::denied;
    }

    const int chatCount = singleValue(db, "SELECT COUNT(*) FROM chat", [](sqlite3_stmt* row) {
                              return sqlite3_column_int(row, 0);
                          }).value_or(0);
    const std::optional<qint64> newest =
        singleValue(db, "SELECT MAX(date) FROM message",
                    [](sqlite3_stmt* row) { return sqlite3_column_int64(row, 0); });
    sqlite3_close(db);

    QJsonObject fields{{QLatin1String("ok"), true}, {QLatin1String("chat_count"), chatCount}};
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
    if (object->value(QLatin1String("ok")) == QJsonValue(true)) {
        return FdaStatus::granted;
    }
    if (object->value(QLatin1String("error")) == QJsonValue(QStringLiteral("no_imessage"))) {
        return FdaStatus::noImessage;
    }
    return FdaStatus::denied;
}

} // namespace FdaChecker
