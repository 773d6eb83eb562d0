/*
 * Checks how FdaChecker probes the Messages database, records the outcome as JSON and turns that
 * record back into an FdaStatus. The probe tests share one path: create a TestHome, put something
 * or nothing at the database path, call checkAndPersist, then compare its result with the status
 * file, often reading it back through loadPersistedStatus as well. The home has to exist before
 * the probe, since both files are looked up beneath it. The other tests feed raw names, error
 * messages, dates and handwritten status files straight to the conversions.
 */
#include "FdaChecker.h"
#include "FifoWatchdog.h"
#include "TestHome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QtTest>
#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Both paths are relative to the home; TestHome turns them into full paths.
const QString messagesDb = u"Library/Messages/chat.db"_s;
const QString statusFile = u".orlune/fda-status.json"_s;

// A small database shaped like the Messages store: `chat` rows and `message` rows with a date.
void makeMessagesDatabase(const TestHome& home, int chats, const QList<qint64>& messageDates) {
    // Writing and then removing the file leaves its parent folders behind, which SQLite would not
    // create, and lets SQLite start from a new file.
    home.write(messagesDb, {});
    QFile::remove(home.filePath(messagesDb));
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(home.filePath(messagesDb).toUtf8().constData(), &db), SQLITE_OK);
    QString sql = u"CREATE TABLE chat (ROWID INTEGER PRIMARY KEY, guid TEXT);"
                  u"CREATE TABLE message (ROWID INTEGER PRIMARY KEY, text TEXT, date INTEGER);"_s;
    for (int i = 0; i < chats; ++i) {
        sql += u"INSERT INTO chat (guid) VALUES ('chat-%1');"_s.arg(i);
    }
    for (qint64 date : messageDates) {
        sql += u"INSERT INTO message (text, date) VALUES ('hello', %1);"_s.arg(date);
    }
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    // SQLite leaves the pointer null on success. The text is copied before it is freed, and the
    // result is checked only after the database is closed, so a failed statement does not leave it
    // open.
    const QString message = QString::fromUtf8(error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, qPrintable(message));
}

// A missing or malformed file gives an empty object, so the callers' comparisons fail on absent
// values instead of crashing.
QJsonObject statusObject(const TestHome& home) {
    return QJsonDocument::fromJson(home.read(statusFile)).object();
}

void verifyCommonFields(const QJsonObject& status) {
    QCOMPARE(status.value(u"source"_s).toString(), u"app"_s);
    const QString checkedAt = status.value(u"checked_at"_s).toString();
    // The pattern is stricter than the parser below, which would also take fractions of a second
    // or a numeric offset. The file has to hold whole seconds in UTC, ending in Z.
    QVERIFY2(
        QRegularExpression(uR"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$)"_s).match(checkedAt).hasMatch(),
        qPrintable(checkedAt));
    const QDateTime when = QDateTime::fromString(checkedAt, Qt::ISODate);
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTimeUtc())) < 60);
}

} // namespace

class FdaCheckerTest : public QObject {
    Q_OBJECT

private slots:
    // Each status has to survive the trip to its raw name and back. A name with different
    // capitals, or an empty one, gives no value at all, which is distinct from FdaStatus::unknown.
    void rawValues() {
        for (FdaStatus status :
             {FdaStatus::unknown, FdaStatus::granted, FdaStatus::denied, FdaStatus::noImessage}) {
            QCOMPARE(fdaStatusFromRaw(rawValue(status)), status);
        }
        QCOMPARE(rawValue(FdaStatus::noImessage), u"noImessage"_s);
        QVERIFY(!fdaStatusFromRaw(u"Granted"_s));
        QVERIFY(!fdaStatusFromRaw(QString()));
    }

    void noDatabase() {
        TestHome home;
        QCOMPARE(FdaChecker::checkAndPersist(), FdaStatus::noImessage);
        const QJsonObject status = statusObject(home);
        // Compared as a JSON value because toBool would also give false if the key were missing.
        QCOMPARE(status.value(u"ok"_s), QJsonValue(false));
        QCOMPARE(status.value(u"error"_s).toString(), u"no_imessage"_s);
        QVERIFY(!status.contains(u"detail"_s));
        // The four keys are ok, error, source and checked_at, so a chat count is not written when
        // there is no database.
        QCOMPARE(status.keys().size(), 4);
        verifyCommonFields(status);
        QCOMPARE(FdaChecker::loadPersistedStatus(), FdaStatus::noImessage);
    }

    void grantedWithChatsAndNewestMessage() {
        TestHome home;
        // The newest date sits in the middle, so taking the first or last row would give the wrong
        // answer. 700000000000000000 nanoseconds are 700000000 seconds after the start of 2001,
        // which is 2023-03-08T20:26:40Z.
        makeMessagesDatabase(home, 3, {5, 700000000000000000LL, 699999999999999999LL});
        const QByteArray before = home.read(messagesDb);
        QCOMPARE(FdaChecker::checkAndPersist(), FdaStatus::granted);
        const QJsonObject status = statusObject(home);
        QCOMPARE(status.value(u"ok"_s), QJsonValue(true));
        QCOMPARE(status.value(u"chat_count"_s), QJsonValue(3));
        QCOMPARE(status.value(u"latest_message"_s).toString(), u"2023-03-08T20:26:40Z"_s);
        QVERIFY(!status.contains(u"error"_s));
        QVERIFY(!status.contains(u"detail"_s));
        verifyCommonFields(status);
        QVERIFY2(!home.read(statusFile).contains(' '), "status file is written compactly");
        // The probe has to leave the user's database unchanged, byte for byte.
        QCOMPARE(home.read(messagesDb), before);
        QCOMPARE(FdaChecker::loadPersistedStatus(), FdaStatus::granted);
    }

    // The Messages store keeps a write-ahead log; what has reached the database file is read
    // without one beside it.
    void writeAheadLogDatabase() {
        TestHome home;
        makeMessagesDatabase(home, 2, {700000000000000000LL});
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(home.filePath(messagesDb).toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr), SQLITE_OK);
        // Closing the last connection moves the log's content into the database file and removes
        // the log, while the file's header keeps the WAL mode.
        sqlite3_close(db);
        QCOMPARE(home.read(messagesDb).at(18), char(2)); // the file says it is in WAL mode
        QCOMPARE(FdaChecker::checkAndPersist(), FdaStatus::granted);
        const QJsonObject status = statusObject(home);
        QCOMPARE(status.value(u"chat_count"_s), QJsonValue(2));
        QCOMPARE(status.value(u"latest_message"_s).toString(), u"2023-03-08T20:26:40Z"_s);
        // The probe must not leave a log behind either.
        QVERIFY(!QFile::exists(home.filePath(messagesDb + u"-wal"_s)));
    }

    // The latest message is left out unless the newest date is above zero; a zero would otherwise
    // show up as the start of 2001. In the last row the newest is -5, which is still not positive.
    void emptyOrNonPositiveDatesLeaveOutLatest_data() {
        QTest::addColumn<QList<qint64>>("dates");
        QTest::newRow("empty message table") << QList<qint64>{};
        QTest::newRow("zero") << QList<qint64>{0};
        QTest::newRow("negative") << QList<qint64>{-5, -1000};
    }

    void emptyOrNonPositiveDatesLeaveOutLatest() {
        QFETCH(QList<qint64>, dates);
        TestHome home;
        makeMessagesDatabase(home, 0, dates);
        QCOMPARE(FdaChecker::checkAndPersist(), FdaStatus::granted);
        const QJsonObject status = statusObject(home);
        QCOMPARE(status.value(u"chat_count"_s), QJsonValue(0));
        QVERIFY(!status.contains(u"latest_message"_s));
    }

    // The open succeeds lazily; the queries then fail and fall back to defaults.
    void failedQueriesStillGrant() {
        TestHome home;
        // Granted therefore means that the file could be opened, not that it holds a usable
        // database.
        home.write(messagesDb, "this is not a database, only some text that is long enough");
        QCOMPARE(FdaChecker::checkAndPersist(), FdaStatus::granted);
        const QJsonObject status = statusObject(home);
        QCOMPARE(status.value(u"chat_count"_s), QJsonValue(0));
        QVERIFY(!status.contains(u"latest_message"_s));
    }

    void openFailureIsDenied() {
        TestHome home;
        // Creates a folder at the database path itself, which exists but cannot be opened as a
        // database.
        QDir().mkpath(home.filePath(messagesDb));
        QCOMPARE(FdaChecker::checkAndPersist(), FdaStatus::denied);
        const QJsonObject status = statusObject(home);
        QCOMPARE(status.value(u"ok"_s), QJsonValue(false));
        const QString detail = status.value(u"detail"_s).toString();
        QVERIFY(!detail.isEmpty());
        // Both fields hold the same text because classifyOpenError returns a message it does not
        // recognise unchanged.
        QCOMPARE(status.value(u"error"_s).toString(), detail);
        verifyCommonFields(status);
        QCOMPARE(FdaChecker::loadPersistedStatus(), FdaStatus::denied);
    }

    // Whatever sits at the path that is not a regular file fails the open at once; none of them
    // may keep the probe waiting (a FIFO's plain open waits for a writer for good).
    void specialFileIsDeniedWithoutWaiting_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("detail");
        const QString notRegular = u"unable to open database file: not a regular file"_s;
        QTest::newRow("fifo") << u"fifo"_s << notRegular;
        QTest::newRow("folder") << u"folder"_s << notRegular;
        QTest::newRow("device") << u"device"_s << notRegular;
        QTest::newRow("link to a fifo") << u"link to a fifo"_s << notRegular;
        // Linux refuses to open a socket by its path at all, so the system's own error is reported
        // here and not the one about the file type.
        QTest::newRow("socket") << u"socket"_s
                                << u"unable to open database file: No such device or address"_s;
    }

    void specialFileIsDeniedWithoutWaiting() {
        QFETCH(QString, kind);
        QFETCH(QString, detail);
        TestHome home;
        const QString path = home.filePath(messagesDb);
        // Creates only the parent folder, leaving the database path free for the kind under test.
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Declared outside the branches so that the server is still listening, and its socket file
        // still there, when the probe runs.
        QLocalServer socket;
        if (kind == u"fifo") {
            home.makeFifo(messagesDb);
        } else if (kind == u"folder") {
            QDir().mkpath(path);
        } else if (kind == u"device") {
            // A symbolic link to the device, so this row also shows that the type check looks at
            // the link's target.
            QVERIFY(QFile::link(u"/dev/null"_s, path));
        } else if (kind == u"link to a fifo") {
            home.makeFifo(u"elsewhere/pipe"_s);
            QVERIFY(QFile::link(home.filePath(u"elsewhere/pipe"_s), path));
        } else {
            socket.setSocketOptions(QLocalServer::WorldAccessOption);
            // A name that begins with a slash is used as the socket's path as it stands, which
            // puts the socket at the database path.
            QVERIFY(socket.listen(path));
        }
        // Has to be in place before the probe starts, so that a probe stuck on a FIFO is reported
        // instead of stalling the whole run.
        FifoWatchdog watchdog(path, std::chrono::seconds(5));
        const FdaStatus result = FdaChecker::checkAndPersist();
        QVERIFY2(!watchdog.fired(), "the probe waited on the FIFO");
        QCOMPARE(result, FdaStatus::denied);
        const QJsonObject status = statusObject(home);
        QCOMPARE(status.value(u"ok"_s), QJsonValue(false));
        QCOMPARE(status.value(u"detail"_s).toString(), detail);
        QCOMPARE(status.value(u"error"_s).toString(), detail);
        QCOMPARE(FdaChecker::loadPersistedStatus(), FdaStatus::denied);
    }

    // Two phrases count as a denial, whatever their case and even with text after them, as
    // "OPERATION NOT PERMITTED (1)" shows. Anything else, including the similar "permission
    // denied", comes back as its own code.
    void openErrorClassification_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");
        QTest::newRow("not permitted") << u"Operation not permitted"_s << u"fda_denied"_s;
        QTest::newRow("shouting") << u"OPERATION NOT PERMITTED (1)"_s << u"fda_denied"_s;
        QTest::newRow("authorization") << u"authorization denied"_s << u"fda_denied"_s;
        QTest::newRow("other") << u"unable to open database file"_s
                               << u"unable to open database file"_s;
        QTest::newRow("permission denied is not the same")
            << u"permission denied"_s << u"permission denied"_s;
    }

    void openErrorClassification() {
        QFETCH(QString, message);
        QFETCH(QString, code);
        QCOMPARE(FdaChecker::classifyOpenError(message), code);
    }

    void messageDates_data() {
        QTest::addColumn<qint64>("nanoseconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2023") << 700000000000000000LL << u"2023-03-08T20:26:40Z"_s;
        // 999999 nanoseconds fall just short of one millisecond, so they count as zero.
        QTest::newRow("sub-millisecond dropped") << 999999LL << u"2001-01-01T00:00:00Z"_s;
        QTest::newRow("one second") << 1000000000LL << u"2001-01-01T00:00:01Z"_s;
        // The largest 64-bit value is about 9223372036.85 seconds, or some 292 years after 2001,
        // and has to convert without overflowing.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << u"2293-04-11T23:47:16Z"_s;
    }

    void messageDates() {
        QFETCH(qint64, nanoseconds);
        QFETCH(QString, expected);
        // This format drops the milliseconds and adds the Z only for a UTC time, so the comparison
        // also checks the time zone.
        QCOMPARE(FdaChecker::messageDate(nanoseconds).toString(Qt::ISODate), expected);
    }

    // The rules run in order: ok being true gives granted, then the error no_imessage gives
    // noImessage, and any other object gives denied. Content that is not a JSON object gives
    // unknown.
    void persistedStatus_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<FdaStatus>("expected");
        QTest::newRow("ok") << QByteArray(R"({"ok":true})") << FdaStatus::granted;
        QTest::newRow("ok wins over error")
            << QByteArray(R"({"ok":true,"error":"no_imessage"})") << FdaStatus::granted;
        QTest::newRow("no imessage")
            << QByteArray(R"({"ok":false,"error":"no_imessage"})") << FdaStatus::noImessage;
        QTest::newRow("fda denied")
            << QByteArray(R"({"ok":false,"error":"fda_denied"})") << FdaStatus::denied;
        QTest::newRow("library message")
            << QByteArray(R"({"ok":false,"error":"disk I/O error"})") << FdaStatus::denied;
        QTest::newRow("ok false alone") << QByteArray(R"({"ok":false})") << FdaStatus::denied;
        QTest::newRow("empty object") << QByteArray("{}") << FdaStatus::denied;
        // Only the JSON value true counts; neither the string "true" nor the number 1 is
        // converted.
        QTest::newRow("ok as string") << QByteArray(R"({"ok":"true"})") << FdaStatus::denied;
        QTest::newRow("ok as number") << QByteArray(R"({"ok":1})") << FdaStatus::denied;
        QTest::newRow("array") << QByteArray("[]") << FdaStatus::unknown;
        // The length is given because the content starts with a zero byte, which would otherwise
        // end the string and make this the same as the empty file.
        QTest::newRow("garbage") << QByteArray("\x00\xff garbage", 10) << FdaStatus::unknown;
        QTest::newRow("empty file") << QByteArray("") << FdaStatus::unknown;
    }

    void persistedStatus() {
        QFETCH(QByteArray, content);
        QFETCH(FdaStatus, expected);
        TestHome home;
        home.write(statusFile, content);
        QCOMPARE(FdaChecker::loadPersistedStatus(), expected);
        // Loading must not rewrite the file, even when its content cannot be parsed.
        QCOMPARE(home.read(statusFile), content);
    }

    // A missing file reads the same as an unparsable one. The second check confirms that the
    // status path follows the temporary home.
    void noStatusFileIsUnknown() {
        TestHome home;
        QCOMPARE(FdaChecker::loadPersistedStatus(), FdaStatus::unknown);
        QCOMPARE(FdaChecker::statusPath(), home.filePath(statusFile));
    }
};

QTEST_GUILESS_MAIN(FdaCheckerTest)
#include "tst_fdachecker.moc"
