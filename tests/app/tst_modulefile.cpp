#include "ModuleFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstdio>
#include <unistd.h>

using namespace Qt::StringLiterals;

// Which of the app's modules a case loads: the windows module or the sign-in module. The loader
// treats both alike.
enum class Kind { windows, signIn };
Q_DECLARE_METATYPE(Kind)

namespace {

// Two builds of one stand-in module, told apart only by their stamps.
const QString moduleA = QStringLiteral(STUB_MODULE_A);
const QString moduleB = QStringLiteral(STUB_MODULE_B);
const char* loadedVariable = "ORLUNE_STUB_MODULE_LOADED";

const QString reinstall = u"\n\nReinstalling Orlune should mend this."_s;
const QString quitAndReopen = u"Orlune was updated while it was running.\n\nQuit and reopen "
                              u"Orlune from the menu bar to load the new version."_s;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Puts `bytes` at `path` the way dpkg does: written beside it, then renamed over it.
void replace(const QString& path, const QByteArray& bytes) {
    write(path + u".dpkg-new"_s, bytes);
    QVERIFY(std::rename(QFile::encodeName(path + u".dpkg-new"_s).constData(),
                        QFile::encodeName(path).constData()) == 0);
}

void addKinds() {
    QTest::addColumn<Kind>("kind");
    QTest::newRow("windows") << Kind::windows;
    QTest::newRow("sign-in") << Kind::signIn;
}

QString fileName(Kind kind) {
    return kind == Kind::windows ? u"orlune-windows.so"_s : u"orlune-signin.so"_s;
}

// Whether `file` made the windows of `kind`.
bool load(ModuleFile& file, Kind kind, const ModuleFile::Build& build, QString* error) {
    if (kind == Kind::windows) {
        const AppWindows::Host host;
        return file.loadWindows(build, host, error) != nullptr;
    }
    return file.loadSignIn(build, error) != nullptr;
}

} // namespace

class ModuleFileTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    QString installed(Kind kind = Kind::windows) const { return dir_.filePath(fileName(kind)); }

private slots:
    void init() {
        qunsetenv(loadedVariable);
        QFile::remove(installed(Kind::windows));
        QFile::remove(installed(Kind::signIn));
    }

    void identity_data() {
        QTest::addColumn<QString>("source");   // a file read in place, or
        QTest::addColumn<QByteArray>("bytes"); // the bytes of one written for the case
        QTest::addColumn<QByteArray>("identity");
        const QByteArray a = contents(moduleA);
        QTest::newRow("one build") << moduleA << QByteArray() << QByteArray("stub-a");
        QTest::newRow("another build") << moduleB << QByteArray() << QByteArray("stub-b");
        QTest::newRow("a program without a stamp")
            << QCoreApplication::applicationFilePath() << QByteArray() << QByteArray();
        QTest::newRow("cut before its section table") << QString() << a.left(4096) << QByteArray();
        QTest::newRow("only the header") << QString() << a.left(64) << QByteArray();
        QTest::newRow("empty") << QString() << QByteArray("") << QByteArray();
        QTest::newRow("not ELF") << QString() << QByteArray("#!/bin/sh\nexit 0\n") << QByteArray();
    }

    // Read from the file alone, and nothing of it runs.
    void identity() {
        QFETCH(QString, source);
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, identity);
        if (source.isEmpty()) {
            write(installed(), bytes);
            source = installed();
        }
        const ModuleFile file(source);
        QVERIFY(file.isOpen());
        QCOMPARE(file.identity(), identity);
        QVERIFY(!qEnvironmentVariableIsSet(loadedVariable));
    }

    void aFolderIsNoModule() {
        const ModuleFile file(dir_.path());
        QVERIFY(!file.isOpen());
        QCOMPARE(file.identity(), QByteArray());
    }

    void aMissingModuleIsReported_data() { addKinds(); }

    void aMissingModuleIsReported() {
        QFETCH(Kind, kind);
        ModuleFile file(installed(kind));
        QString error;
        QVERIFY(!load(file, kind, {.identity = "stub-a"}, &error));
        QCOMPARE(error, fileName(kind) + u" is missing from this installation."_s + reinstall);
    }

    void anotherBuildIsRefused_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<bool>("programReplaced");
        QTest::addColumn<QString>("error");
        for (const Kind kind : {Kind::windows, Kind::signIn}) {
            const QString name = fileName(kind);
            QTest::addRow("%s, program as started", qPrintable(name))
                << kind << false
                << installed(kind) + u" belongs to another build of Orlune."_s + reinstall;
            QTest::addRow("%s, program replaced by an upgrade", qPrintable(name))
                << kind << true << quitAndReopen;
        }
    }

    // Of the same version, as every build is, but of another build: none of its code runs, and
    // the user is told what mends it.
    void anotherBuildIsRefused() {
        QFETCH(Kind, kind);
        QFETCH(bool, programReplaced);
        QFETCH(QString, error);
        ModuleFile::Build build{.identity = "stub-a"};
        // A program file that is open but gone from disk, as a running program's is after an
        // upgrade renamed a new one over it.
        QFile program(dir_.filePath(u"Orlune"_s));
        if (programReplaced) {
            QVERIFY(program.open(QIODevice::WriteOnly));
            QCOMPARE(::unlink(QFile::encodeName(program.fileName()).constData()), 0);
            build.program = u"/proc/self/fd/%1"_s.arg(program.handle());
        }
        write(installed(kind), contents(moduleB));
        ModuleFile file(installed(kind));
        QString reported;
        QVERIFY(!load(file, kind, build, &reported));
        QCOMPARE(reported, error);
        QVERIFY(!qEnvironmentVariableIsSet(loadedVariable));
    }

    void theOpenFileOutlivesAnUpgrade_data() { addKinds(); }

    // The module is replaced on disk after the program opened it: the program still loads the
    // one it opened, while a file opened now holds the new build and is refused.
    void theOpenFileOutlivesAnUpgrade() {
        QFETCH(Kind, kind);
        write(installed(kind), contents(moduleA));
        ModuleFile atLaunch(installed(kind));
        replace(installed(kind), contents(moduleB));

        ModuleFile now(installed(kind));
        QCOMPARE(now.identity(), QByteArray("stub-b"));
        QString error;
        QVERIFY(!load(now, kind, {.identity = "stub-a"}, &error));
        QVERIFY(!qEnvironmentVariableIsSet(loadedVariable));

        QVERIFY2(load(atLaunch, kind, {.identity = "stub-a"}, &error), qPrintable(error));
        QCOMPARE(qgetenv(loadedVariable), QByteArray("stub-a"));
    }
};

QTEST_GUILESS_MAIN(ModuleFileTest)
#include "tst_modulefile.moc"
