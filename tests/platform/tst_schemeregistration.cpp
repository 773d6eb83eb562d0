/*
 * Tests how SchemeRegistration makes a program the desktop's handler for orlune-mcp links: the
 * quoting of the Exec line, the check for a build tree, and the user's desktop entry. Tests that
 * touch the disk create a TestHome and then a DataFolders, which points the environment of this
 * process, and of the tools it starts, at that home. PATH either keeps the real desktop tools or
 * is replaced by an empty folder, which forces the failures.
 */
#include "SchemeRegistration.h"
#include "TestHome.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Points the data folders into the test's home for as long as it lives: XDG_DATA_HOME for the
// user's entries, XDG_DATA_DIRS for a package's, and PATH as asked.
class DataFolders {
public:
    // The old values are saved before the body overwrites them. path_ reads the environment again
    // instead of copying the argument, which may already be the replacement.
    DataFolders(const TestHome& home, const QByteArray& path = qgetenv("PATH"))
        : dataHome_(qgetenv("XDG_DATA_HOME")), dataDirs_(qgetenv("XDG_DATA_DIRS")),
          path_(qgetenv("PATH")) {
        qputenv("XDG_DATA_HOME", home.filePath(u".local/share"_s).toUtf8());
        qputenv("XDG_DATA_DIRS", home.filePath(u"system"_s).toUtf8());
        qputenv("PATH", path);
    }
    // An XDG variable that was unset comes back set but empty, which the base directory rules
    // treat the same way.
    ~DataFolders() {
        qputenv("XDG_DATA_HOME", dataHome_);
        qputenv("XDG_DATA_DIRS", dataDirs_);
        qputenv("PATH", path_);
    }

private:
    QByteArray dataHome_;
    QByteArray dataDirs_;
    QByteArray path_;
};

// Both entry paths are relative to the test's home and must match the folders that DataFolders
// sets.
const QString userEntry = u".local/share/applications/orlune.desktop"_s;
const QString packagedEntry = u"system/applications/orlune.desktop"_s;
// The space in the path makes the Exec line need quotes.
const QString program = u"/home/dev/orlune build/src/app/Orlune"_s;

} // namespace

class SchemeRegistrationTest : public QObject {
    Q_OBJECT

private slots:
    void execArguments_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("exec");
        QTest::newRow("plain") << u"/opt/orlune/Orlune"_s << u"/opt/orlune/Orlune"_s;
        QTest::newRow("space") << u"/home/a b/Orlune"_s << u"\"/home/a b/Orlune\""_s;
        // In an Exec line % starts a field code such as %U, so a literal one is doubled. It needs
        // no quotes by itself.
        QTest::newRow("percent") << u"/tmp/100%/Orlune"_s << u"/tmp/100%%/Orlune"_s;
        QTest::newRow("percent and space") << u"/tmp/50% x"_s << u"\"/tmp/50%% x\""_s;
        QTest::newRow("single quote") << u"/tmp/it's"_s << u"\"/tmp/it's\""_s;
        // Inside quotes ", `, $ and \ take a backslash, and the string value then doubles every
        // backslash.
        QTest::newRow("quote, dollar, backtick, backslash")
            << u"/tmp/a\"b$c`d\\e"_s << u"\"/tmp/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e\""_s;
        // A raw line break would end the Exec line. The backslash is single here because this
        // escape belongs to the string value, not to the quoting.
        QTest::newRow("newline") << u"/tmp/a\nb"_s << u"\"/tmp/a\\nb\""_s;
        QTest::newRow("equals and unicode") << u"/tmp/a=b/é"_s << u"/tmp/a=b/é"_s;
    }

    // In the row with all four special characters, $ becomes \$ by the quoting and \\$ in the
    // file, while one backslash becomes two and then four.
    void execArguments() {
        QFETCH(QString, argument);
        QFETCH(QString, exec);
        QCOMPARE(SchemeRegistration::execArgument(argument), exec);
    }

    void buildTree() {
        const QString tree = QStringLiteral(ORLUNE_BUILD_DIR);
        QVERIFY(SchemeRegistration::runsFromBuildTree(tree + u"/src/app/Orlune"_s));
        QVERIFY(!SchemeRegistration::runsFromBuildTree(u"/usr/bin/Orlune"_s));
        // A sibling folder whose name starts like the build tree's: comparing the bare text prefix
        // would accept it.
        QVERIFY(!SchemeRegistration::runsFromBuildTree(tree + u"-other/Orlune"_s));
        // The text starts inside the tree but the ".." leads out of it, so the path has to be
        // resolved before it is compared.
        QVERIFY(!SchemeRegistration::runsFromBuildTree(tree + u"/../elsewhere/Orlune"_s));
    }

    // With the desktop's own tools: the entry is written, and xdg-mime then names it.
    void registersAndBecomesTheDefault() {
        if (QStandardPaths::findExecutable(u"xdg-mime"_s).isEmpty() ||
            QStandardPaths::findExecutable(u"update-desktop-database"_s).isEmpty()) {
            QSKIP("needs xdg-utils and desktop-file-utils");
        }
        TestHome home;
        DataFolders folders(home);
        // Nothing is registered in the fresh folders, so the true at the end can only come from
        // the registration.
        QCOMPARE(SchemeRegistration::isDefaultSchemeHandler(), false);

        const SchemeRegistration::Outcome outcome = SchemeRegistration::registerUserEntry(program);
        QVERIFY2(outcome.ok, qPrintable(outcome.failure));
        const QString entry = QString::fromUtf8(home.read(userEntry));
        QVERIFY(entry.startsWith(u"[Desktop Entry]\n"_s));
        // %U stays outside the quotes, because field codes are not expanded inside them.
        QVERIFY(entry.contains(u"\nExec=\"/home/dev/orlune build/src/app/Orlune\" %U\n"_s));
        QVERIFY(entry.contains(u"\nMimeType=x-scheme-handler/orlune-mcp;\n"_s));
        // update-desktop-database writes this cache, so its presence shows that the tool ran on
        // the user's folder.
        QVERIFY(QFile::exists(home.filePath(u".local/share/applications/mimeinfo.cache"_s)));
        QCOMPARE(SchemeRegistration::isDefaultSchemeHandler(), true);
    }

    void missingToolsAreAFailure() {
        TestHome home;
        // Declared before folders, so PATH is restored before this directory is deleted.
        QTemporaryDir emptyBin;
        DataFolders folders(home, emptyBin.path().toUtf8());
        const SchemeRegistration::Outcome outcome = SchemeRegistration::registerUserEntry(program);
        QCOMPARE(outcome.ok, false);
        QVERIFY2(outcome.failure.contains(u"update-desktop-database is not installed"_s),
                 qPrintable(outcome.failure));
        QCOMPARE(SchemeRegistration::isDefaultSchemeHandler(), false);
    }

    // A packaged entry wins: no user copy is written, and one a build tree left is removed,
    // while an entry the user wrote is theirs to keep.
    void packagedEntryIsNeverHidden_data() {
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<bool>("kept");
        QTest::newRow("none") << QByteArray() << false;
        // The entry names another program than the one being registered, so it must be recognised
        // as generated without comparing the paths.
        QTest::newRow("from a build tree")
            << SchemeRegistration::desktopEntry(u"/old/build/Orlune"_s).toUtf8() << false;
        QTest::newRow("the user's own")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Mine\nExec=mine %U\n") << true;
    }

    // With no earlier entry the call succeeds and writes nothing. With one from a build tree the
    // file goes but the call reports failure. With the user's own entry it succeeds and the bytes
    // stay the same.
    void packagedEntryIsNeverHidden() {
        QFETCH(QByteArray, earlier);
        QFETCH(bool, kept);
        TestHome home;
        QTemporaryDir emptyBin;
        // No tools: a run that tried to register would fail.
        DataFolders folders(home, emptyBin.path().toUtf8());
        home.write(packagedEntry, "[Desktop Entry]\nType=Application\nExec=/usr/bin/Orlune %U\n");
        if (!earlier.isEmpty()) {
            home.write(userEntry, earlier);
        }
        const SchemeRegistration::Outcome outcome = SchemeRegistration::registerUserEntry(program);
        QCOMPARE(QFile::exists(home.filePath(userEntry)), kept);
        if (kept) {
            QCOMPARE(home.read(userEntry), earlier);
        }
        // Removing a stale copy refreshes the database, which these tools cannot.
        QCOMPARE(outcome.ok, earlier.isEmpty() || kept);
    }
};

QTEST_GUILESS_MAIN(SchemeRegistrationTest)
#include "tst_schemeregistration.moc"
