/*
 * Runs SyncConfig's load() and save() against a home folder made for each test. A slot creates its
 * TestHome first, so that the settings path lies inside it, then puts raw bytes there or calls
 * save(), and compares what load() gives back. The data rows are edits of one valid text, and a
 * record with the same values is what an accepted file must decode to, so the two have to change
 * together.
 */
#include "SyncConfig.h"
#include "TestHome.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const QString configFile = u".orlune/sync-config.json"_s;

// The interval, auto_update and four of the five sources differ from the defaults, so a load that
// used this text can be told from one that fell back. "12" occurs once here and has to stay
// unique, because the rows below swap it by plain text replacement.
const QByteArray valid =
    R"({"interval_hours":12,"sources":{"imessage":false,"browser":true,"calendar":true,)"
    R"("claude_desktop":false,"shell_history":true},"auto_update":true})";

SyncConfig validRecord() {
    SyncConfig config;
    config.interval_hours = 12;
    config.sources = {.imessage = false,
                      .browser = true,
                      .calendar = true,
                      .claude_desktop = false,
                      .shell_history = true};
    config.auto_update = true;
    return config;
}

// Edits a copy and changes each occurrence of `from`. The assertion stops a row whose pattern no
// longer matches, which would otherwise test the unedited text under a misleading name.
QByteArray replaced(const QByteArray& from, const QByteArray& to) {
    QByteArray text = valid;
    Q_ASSERT(text.contains(from));
    return text.replace(from, to);
}

} // namespace

class SyncConfigTest : public QObject {
    Q_OBJECT

private slots:
    void defaults() {
        TestHome home;
        const SyncConfig config = SyncConfig::load();
        QCOMPARE(config.interval_hours, 4);
        QVERIFY(config.sources.imessage);
        QVERIFY(!config.sources.browser && !config.sources.calendar &&
                !config.sources.claude_desktop && !config.sources.shell_history);
        QVERIFY(!config.auto_update);
        QVERIFY(config == SyncConfig());
        QCOMPARE(SyncConfig::fileURL(), home.filePath(configFile));
        // Loading with no file present must not create the folder either.
        QVERIFY(!QFileInfo::exists(home.filePath(u".orlune"_s)));
    }

    // A file either decodes in full or is ignored as a whole.
    void load_data() {
        // An interval of 4 has two meanings in these rows: with usesFile true only the interval
        // was corrected and the other fields still come from the file, with false the whole record
        // is the default one.
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("usesFile");
        QTest::addColumn<int>("interval");
        QTest::newRow("valid") << valid << true << 12;
        QTest::newRow("24 is kept") << replaced("12", "24") << true << 24;
        QTest::newRow("6 becomes 4") << replaced("12", "6") << true << 4;
        QTest::newRow("0 becomes 4") << replaced("12", "0") << true << 4;
        // 1e18 is a whole number but far beyond a 32-bit int, so it has to be corrected like any
        // other unsupported interval and not spoil the rest of the file.
        QTest::newRow("huge becomes 4") << replaced("12", "1e18") << true << 4;
        QTest::newRow("12.0 is an integer") << replaced("12", "12.0") << true << 12;
        QTest::newRow("extra keys ignored")
            << replaced("{\"interval", "{\"extra\":[1],\"interval") << true << 12;
        QTest::newRow("fractional interval") << replaced("12", "12.5") << false << 4;
        QTest::newRow("string interval") << replaced("12", "\"12\"") << false << 4;
        // The leading comma goes too, which keeps the JSON well formed: the row is refused for the
        // absent key, not for its syntax.
        QTest::newRow("missing source key")
            << replaced(",\"shell_history\":true", "") << false << 4;
        QTest::newRow("number as source")
            << replaced("\"browser\":true", "\"browser\":1") << false << 4;
        QTest::newRow("string auto_update")
            << replaced("\"auto_update\":true", "\"auto_update\":\"yes\"") << false << 4;
        QTest::newRow("missing auto_update") << replaced(",\"auto_update\":true", "") << false << 4;
        QTest::newRow("sources array")
            << QByteArray(R"({"interval_hours":12,"sources":[],"auto_update":true})") << false << 4;
        QTest::newRow("top-level array") << "[" + valid + "]" << false << 4;
        // Only the closing brace is lost, so all the fields are there but the document does not
        // parse.
        QTest::newRow("truncated") << valid.left(valid.size() - 1) << false << 4;
        QTest::newRow("empty") << QByteArray("") << false << 4;
        // The byte 0xff cannot occur in UTF-8. It sits in an extra key that would otherwise be
        // ignored, so the encoding alone decides this row.
        QTest::newRow("not utf-8")
            << replaced("{\"interval", "{\"x\xff\":1,\"interval") << false << 4;
    }

    void load() {
        QFETCH(QByteArray, content);
        QFETCH(bool, usesFile);
        QFETCH(int, interval);
        TestHome home;
        home.write(configFile, content);
        const SyncConfig config = SyncConfig::load();
        QCOMPARE(config.interval_hours, interval);
        // The interval may have been corrected, so the record cannot be compared with
        // validRecord() as a whole.
        if (usesFile) {
            QCOMPARE(config.sources, validRecord().sources);
            QVERIFY(config.auto_update);
        } else {
            QVERIFY(config == SyncConfig());
        }
        // Loading leaves the file alone even when it corrects a value: a stored 6 loads as 4 and
        // stays 6 on disk.
        QCOMPARE(home.read(configFile), content);
    }

    void saveCreatesTheFolderAndRoundTrips() {
        TestHome home;
        SyncConfig config;
        config.interval_hours = 12;
        config.sources.browser = true;
        config.save();
        QVERIFY(SyncConfig::load() == config);
        const QByteArray written = home.read(configFile);
        QVERIFY2(!written.contains('\n') && !written.contains(' '), written.constData());
        const QJsonObject object = QJsonDocument::fromJson(written).object();
        // QJsonObject returns its keys sorted, so these lists are alphabetical and say nothing of
        // the order in the file.
        QCOMPARE(object.keys(), (QStringList{u"auto_update"_s, u"interval_hours"_s, u"sources"_s}));
        QCOMPARE(object.value(u"sources"_s).toObject().keys(),
                 (QStringList{u"browser"_s, u"calendar"_s, u"claude_desktop"_s, u"imessage"_s,
                              u"shell_history"_s}));
        QCOMPARE(object.value(u"interval_hours"_s).toInt(), 12);
    }

    // Saving replaces the file whole: no temporary files are left behind.
    void saveReplacesTheWholeFile() {
        TestHome home;
        home.write(configFile, QByteArray(4096, ' ') + valid);
        validRecord().save();
        SyncConfig().save();
        QVERIFY(SyncConfig::load() == SyncConfig());
        // QDir::Hidden makes a leftover whose name starts with a dot show up in the list as well.
        QCOMPARE(QDir(home.filePath(u".orlune"_s)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"sync-config.json"_s});
    }

    // Only the folder needs to be writable: the new file is renamed over the old one.
    void saveReplacesAReadOnlyFile() {
        TestHome home;
        home.write(configFile, valid);
        QVERIFY(QFile::setPermissions(home.filePath(configFile), QFile::ReadOwner));
        SyncConfig().save();
        QVERIFY(SyncConfig::load() == SyncConfig());
        QCOMPARE(QDir(home.filePath(u".orlune"_s)).entryList(QDir::Files | QDir::Hidden),
                 QStringList{u"sync-config.json"_s});
    }

    void saveFailureKeepsNothingHalfWritten() {
        TestHome home;
        // A plain file where the folder should be makes the save fail silently.
        home.write(u".orlune"_s, "not a folder");
        // The effects are checked instead of a result: the blocking file keeps its content, and
        // load() finds no settings below it.
        validRecord().save();
        QCOMPARE(home.read(u".orlune"_s), QByteArray("not a folder"));
        QVERIFY(SyncConfig::load() == SyncConfig());
    }
};

QTEST_GUILESS_MAIN(SyncConfigTest)
#include "tst_syncconfig.moc"
