/*
 * Starts the launcher binary as a real child process with HOME pointing at a test directory, then
 * checks its exit code and streams. Each test prepares the runner path first and goes through
 * `launch`, which returns the outcome as a `Run`. The launcher's own failures are exit codes 1 and
 * 2; other codes come from the shell that replaced it.
 */
#include "TestHome.h"

#include <QProcess>
#include <QtTest>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QString runner = u"Library/Application Support/orlune-mcp/daemon-run.sh"_s;

// The defaults describe a process that never started. An exit code of -1 with a nonzero pid means
// it did start but did not exit normally.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    qint64 pid = 0;
};

Run launch(const TestHome& home, const QStringList& arguments = {},
           const QProcessEnvironment& extra = {}, const QByteArray& input = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, home.path());
    // Applied last, so an extra variable overrides an inherited one of the same name, even HOME.
    for (const QString& key : extra.keys()) {
        env.insert(key, extra.value(key));
    }
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORLUNE_SYNC_BINARY), arguments);
    Run run;
    if (!process.waitForStarted()) {
        return run;
    }
    run.pid = process.processId();
    process.write(input);
    // Signals end of input once the pending bytes are written, so a runner reading past them does
    // not block.
    process.closeWriteChannel();
    process.waitForFinished();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

} // namespace

class LauncherTest : public QObject {
    Q_OBJECT

private slots:
    void missingRunner() {
        TestHome home;
        const Run run = launch(home);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(QString::fromUtf8(run.err), u"orlune-sync: runner not found at "_s +
                                                 home.filePath(runner) +
                                                 u". Run `orlune-mcp daemon install` first.\n"_s);
    }

    // The runner is not executable and gets the launcher's process, environment and streams,
    // but none of the launcher's arguments.
    void runnerTakesOverTheProcess() {
        TestHome home;
        // Records argument count, shell pid, an environment variable and one input line, for
        // example `0|4711|inherited|typed`. Using a file keeps these apart from the streams, which
        // are checked separately.
        home.write(
            runner,
            "read line\n"
            "printf '%s|%s|%s|%s' \"$#\" \"$$\" \"$ORLUNE_MARK\" \"$line\" > \"$HOME/seen\"\n"
            "echo from runner\n"
            "echo to stderr >&2\n"
            "exit 7\n");
        // Executing the file directly would fail, so a pass shows that it was handed to a shell.
        QVERIFY(!QFileInfo(home.filePath(runner)).isExecutable());
        QProcessEnvironment extra;
        extra.insert(u"ORLUNE_MARK"_s, u"inherited"_s);
        const Run run = launch(home, {u"--ignored"_s, u"also ignored"_s}, extra, "typed\n");
        QCOMPARE(run.exitCode, 7);
        QCOMPARE(run.out, QByteArray("from runner\n"));
        QCOMPARE(run.err, QByteArray("to stderr\n"));
        const QList<QByteArray> seen = home.read(u"seen"_s).split('|');
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen[0], QByteArray("0"));
        // `$$` equals the pid QProcess started only if the launcher was replaced; a shell run as
        // its child would report another.
        QCOMPARE(seen[1].toLongLong(), run.pid);
        QCOMPARE(seen[2], QByteArray("inherited"));
        QCOMPARE(seen[3], QByteArray("typed"));
    }

    void execFailure() {
        TestHome home;
        home.write(runner, "exit 0\n");
        QProcessEnvironment extra;
        // The dynamic loader resolves `execv` from the preloaded library first. The runner exists,
        // so the launcher gets past its check and reaches that call.
        extra.insert(u"LD_PRELOAD"_s, QStringLiteral(FAILEXEC_LIBRARY));
        const Run run = launch(home, {}, extra);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QByteArray());
        QCOMPARE(run.err, QByteArray("orlune-sync: execv failed: ") + std::strerror(EACCES) + "\n");
    }

    // Any file counts, even one the shell then fails to read as a script.
    void directoryAtRunnerPathIsHandedToTheShell() {
        TestHome home;
        QDir().mkpath(home.filePath(runner));
        const Run run = launch(home);
        // 126 is the shell's status, not one of the launcher's own codes, which shows that the
        // hand-over took place.
        QCOMPARE(run.exitCode, 126);
        QVERIFY(!run.err.contains("runner not found"));
    }
};

// No widgets are used here, so a QCoreApplication is enough and no display is needed.
QTEST_GUILESS_MAIN(LauncherTest)
#include "tst_launcher.moc"
