/*
 * Checks how the orlune-mcp companion is found, started, read and reported. Most tests come in
 * pairs: a _data method fills rows, and Qt Test runs the method of the same name once per row. The
 * resolution tests create small files through Layout and hand McpRunner::resolve candidate lists
 * that point at them, while the run tests start real processes through runProgram and compare the
 * RunResult. OutputText, which turns the bytes read into text, is also fed directly, with its
 * input cut at every position. The application version and PATH belong to the whole process, so
 * init sets the version again before each test and the PATH test puts back what it changed.
 */
#include "BackgroundJobs.h"
#include "McpRunner.h"
#include "OutputText.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A fake file system for resolution: each key names a candidate file that the row creates.
// Keys ending in "!" are created without the executable bit.
struct Layout {
    explicit Layout(const TestHome& home) : root(home.filePath(u"candidates"_s)) {}

    // Turns a short key from the rows into a full path under root. The key must come without its
    // "!", which create() strips first; a key that is not in the table gives root itself, because
    // value() then returns an empty string.
    QString path(const QString& key) const {
        static const QHash<QString, QString> paths{
            {u"node1"_s, u"/opt/bin/node"_s},
            {u"node2"_s, u"/usr/local/bin/node"_s},
            {u"script1"_s, u"/opt/lib/node_modules/@tarnwick-lab/orlune-mcp/bin/orlune-mcp.js"_s},
            {u"script2"_s,
             u"/usr/local/lib/node_modules/@tarnwick-lab/orlune-mcp/bin/orlune-mcp.js"_s},
            {u"cmd1"_s, u"/opt/bin/orlune-mcp"_s},
            {u"cmd2"_s, u"/usr/local/bin/orlune-mcp"_s},
            {u"npx1"_s, u"/opt/bin/npx"_s},
            {u"npx2"_s, u"/usr/local/bin/npx"_s},
        };
        return root + paths.value(key);
    }

    // Takes the key by value because it strips the marker from its own copy. A failed QVERIFY in
    // here is recorded but returns only from this helper, so the calling test still goes on.
    void create(QString key) const {
        // Must be read before the marker is removed: "script1!" gives executable = false and then
        // the path of "script1".
        const bool executable = !key.endsWith(u'!');
        key.remove(u'!');
        const QString file = path(key);
        // QFile creates the file but not its parent folders, so these have to exist before open().
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.close();
        // setPermissions replaces the whole set, so a key with "!" ends up with no executable bit
        // whatever the umask allowed at creation.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) {
            permissions |= QFile::ExeOwner;
        }
        QVERIFY(QFile::setPermissions(file, permissions));
    }

    // Lists both locations of each kind, whether or not the files exist, with /opt ahead of
    // /usr/local; the "first root wins" row depends on that order. The lists and the captured hash
    // are copies, so the result may outlive this Layout, as it does where a temporary Layout is
    // used.
    McpRunner::Candidates candidates(const QHash<QString, QString>& which) const {
        return {
            .node = {path(u"node1"_s), path(u"node2"_s)},
            .packageRoots = {root + u"/opt/lib/node_modules"_s,
                             root + u"/usr/local/lib/node_modules"_s},
            .commands = {path(u"cmd1"_s), path(u"cmd2"_s)},
            .npx = {path(u"npx1"_s), path(u"npx2"_s)},
            .which = [which](const QString& name) -> std::optional<QString> {
                // "Not found" has to be nullopt. value() alone would return a null string for an
                // unknown name, which would still count as a found path.
                if (which.contains(name)) {
                    return which.value(name);
                }
                return std::nullopt;
            },
        };
    }

    QString root;
};

// Passes the script as the single argument after -c, so redirections, pipes and variables in it
// are handled by sh and not by the runner.
McpRunner::Invocation shell(const QString& script) {
    return {u"/bin/sh"_s, {u"-c"_s, script}};
}

} // namespace

class McpRunnerTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and every data row. The version ends up in the npx
    // package name, and without the reset the empty version from npxPinsLatestWithoutAVersion
    // would carry over into later tests.
    void init() { QCoreApplication::setApplicationVersion(u"1.4.2"_s); }

    // "files" holds Layout keys to create, "which" holds name=path entries, and "program" and
    // "prefix" hold either keys or literal values. Together the rows fix the preferences: node
    // with its script beats an installed command, a command found by which beats npx, a known npx
    // beats one found by which, and /usr/bin/false is the last resort.
    void resolution_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("which");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("prefix");
        // The -y stops npx from asking before it installs the package. The version has to match
        // the one that init() sets.
        const QStringList npxPrefix{u"-y"_s, u"@tarnwick-lab/orlune-mcp@1.4.2"_s};
        QTest::newRow("node with the script under the second root")
            << QStringList{u"node2"_s, u"script2"_s, u"cmd1"_s} << QStringList{} << u"node2"_s
            << QStringList{u"script2"_s};
        QTest::newRow("first root wins")
            << QStringList{u"node1"_s, u"node2"_s, u"script1"_s, u"script2"_s} << QStringList{}
            << u"node1"_s << QStringList{u"script1"_s};
        // Node reads the script as input, so it is enough that the file exists. The expected
        // prefix names the key without "!" because the path is the same.
        QTest::newRow("the script need not be executable")
            << QStringList{u"node1"_s, u"script1!"_s} << QStringList{} << u"node1"_s
            << QStringList{u"script1"_s};
        QTest::newRow("node without a script falls through")
            << QStringList{u"node1"_s, u"cmd2"_s} << QStringList{} << u"cmd2"_s << QStringList{};
        // node1 exists here but lacks the executable bit, so it counts as no node at all, and the
        // script alone is of no use.
        QTest::newRow("script without node falls through")
            << QStringList{u"script1"_s, u"node1!"_s, u"cmd1"_s} << QStringList{} << u"cmd1"_s
            << QStringList{};
        QTest::newRow("non-executable command skipped")
            << QStringList{u"cmd1!"_s, u"cmd2"_s} << QStringList{} << u"cmd2"_s << QStringList{};
        // The test does not create /found/orlune-mcp, so resolve has to accept the answer of which
        // without looking for the file among the candidates. The usable npx1 shows that this step
        // comes before npx.
        QTest::newRow("which finds the command")
            << QStringList{u"npx1"_s} << QStringList{u"orlune-mcp=/found/orlune-mcp"_s}
            << u"/found/orlune-mcp"_s << QStringList{};
        // Node is present without a script, and both kinds of npx are on offer; the candidate at a
        // known path must win over /found/npx.
        QTest::newRow("npx at a known path")
            << QStringList{u"node1"_s, u"npx1"_s} << QStringList{u"npx=/found/npx"_s} << u"npx1"_s
            << npxPrefix;
        QTest::newRow("non-executable npx skipped")
            << QStringList{u"npx1!"_s, u"npx2"_s} << QStringList{} << u"npx2"_s << npxPrefix;
        QTest::newRow("npx through which")
            << QStringList{u"npx1!"_s} << QStringList{u"npx=/found/npx"_s} << u"/found/npx"_s
            << npxPrefix;
        QTest::newRow("nothing found") << QStringList{u"cmd1!"_s, u"npx2!"_s} << QStringList{}
                                       << u"/usr/bin/false"_s << QStringList{};
    }

    void resolution() {
        QFETCH(QStringList, files);
        QFETCH(QStringList, which);
        QFETCH(QString, program);
        QFETCH(QStringList, prefix);
        TestHome home;
        const Layout layout(home);
        for (const QString& key : files) {
            layout.create(key);
        }
        QHash<QString, QString> found;
        for (const QString& entry : which) {
            // Splits at the first "=" only: "npx=/found/npx" gives the name "npx" and the path
            // "/found/npx", and any later "=" would stay in the path.
            found.insert(entry.section(u'=', 0, 0), entry.section(u'=', 1));
        }
        // Expected values that start with "/" or "@", and "-y", are taken literally; anything else
        // is a Layout key. So "script2" becomes a path under root, while "/usr/bin/false" stays as
        // it is.
        auto resolvedPath = [&](const QString& key) {
            return key.startsWith(u'/') || key.startsWith(u'@') || key == u"-y" ? key
                                                                                : layout.path(key);
        };
        QStringList expectedPrefix;
        for (const QString& key : prefix) {
            expectedPrefix << resolvedPath(key);
        }
        const McpRunner::Invocation invocation = McpRunner::resolve(layout.candidates(found));
        QCOMPARE(invocation.program, resolvedPath(program));
        QCOMPARE(invocation.prefix, expectedPrefix);
    }

    // Only npx2 exists, so resolution must reach npx. Its prefix is "-y" followed by the package,
    // hence index 1, and value() gives an empty string instead of asserting if the prefix is
    // shorter.
    void npxPinsLatestWithoutAVersion() {
        TestHome home;
        const Layout layout(home);
        layout.create(u"npx2"_s);
        QCoreApplication::setApplicationVersion(QString());
        QCOMPARE(McpRunner::packageVersion(), u"latest"_s);
        QCOMPARE(McpRunner::resolve(layout.candidates({})).prefix.value(1),
                 u"@tarnwick-lab/orlune-mcp@latest"_s);
    }

    // On Linux the failure says what to install; macOS keeps the bare failure of /usr/bin/false.
    void nothingFoundFails() {
        TestHome home;
        const RunResult result =
            McpRunner::run({u"daemon"_s, u"kick"_s}, Layout(home).candidates({}));
        QVERIFY(!result.ok);
        QCOMPARE(result.stdoutText, QString());
#ifdef Q_OS_MACOS
        QCOMPARE(result.stderrText, QString());
        QCOMPARE(McpRunner::formatOutput(result), u"Command failed."_s);
#else
        QCOMPARE(McpRunner::formatOutput(result),
                 u"Orlune could not find its companion, orlune-mcp. Install npm (sudo apt install "
                 u"npm), and Orlune fetches the companion the next time it needs it."_s);
#endif
    }

    // The four fixed folders always come first and the inherited PATH follows unchanged, even
    // where that repeats /usr/bin and /bin.
    void childPath_data() {
        QTest::addColumn<QString>("inherited");
        QTest::addColumn<QString>("expected");
        const QString folders = u"/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin"_s;
        QTest::newRow("inherited") << u"/usr/bin:/bin"_s << folders + u":/usr/bin:/bin"_s;
        QTest::newRow("none") << QString() << folders;
        // An empty entry in PATH means the current folder, so an empty inherited value must not
        // leave a trailing colon behind.
        QTest::newRow("empty adds no working folder") << u""_s << folders;
    }

    void childPath() {
        QFETCH(QString, inherited);
        QFETCH(QString, expected);
        QProcessEnvironment parent;
        parent.insert(u"KEEP"_s, u"me"_s);
        // A null string stands for a parent without PATH, an empty one for a parent whose PATH is
        // set but empty. Testing isEmpty() here would merge the two rows.
        if (!inherited.isNull()) {
            parent.insert(u"PATH"_s, inherited);
        }
        const QProcessEnvironment child = McpRunner::childEnvironment(parent);
        QCOMPARE(child.value(u"PATH"_s), expected);
        // Shows that variables other than PATH reach the child unchanged.
        QCOMPARE(child.value(u"KEEP"_s), u"me"_s);
    }

    // The expected texts correspond to trimming each stream on its own and joining the two with a
    // blank line: "done\n" and "warning: slow\n" become "done\n\nwarning: slow". The ok flag
    // matters only when both streams are empty.
    void formatOutput_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << false << u"done\n"_s << u"warning: slow\n"_s
                              << u"done\n\nwarning: slow"_s;
        QTest::newRow("only output")
            << true << u"  synced 4 chats\n"_s << QString() << u"synced 4 chats"_s;
        QTest::newRow("only error") << false << QString() << u"\tboom\n"_s << u"boom"_s;
        QTest::newRow("nothing, ok") << true << QString() << QString() << u"(no output)"_s;
        QTest::newRow("nothing, failed") << false << QString() << QString() << u"Command failed."_s;
        // Whether a stream is empty is decided before trimming. " \n " therefore counts as output,
        // shrinks to nothing, and still leaves the blank line in front of "x".
        QTest::newRow("white space counts as output") << true << u" \n "_s << u"x"_s << u"\n\nx"_s;
        QTest::newRow("inner lines kept") << true << u"a\n\n b\n"_s << QString() << u"a\n\n b"_s;
    }

    void formatOutput() {
        QFETCH(bool, ok);
        QFETCH(QString, out);
        QFETCH(QString, err);
        QFETCH(QString, expected);
        QCOMPARE(McpRunner::formatOutput({.ok = ok, .stdoutText = out, .stderrText = err}),
                 expected);
    }

    // Backslashes are doubled so that the shell's printf receives the octal escapes and writes the
    // raw bytes.
    void runCollectsOutputAndStatus_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("success") << u"echo hello; echo oops >&2"_s << true << u"hello\n"_s
                                 << u"oops\n"_s;
        QTest::newRow("exit status")
            << u"echo partial; exit 3"_s << false << u"partial\n"_s << QString();
        QTest::newRow("killed") << u"kill -9 $$"_s << false << QString() << QString();
        // Octal 377 is byte 0xFF, which cannot occur in UTF-8. That empties the whole of standard
        // output, but neither the status nor the other stream is affected.
        QTest::newRow("invalid utf-8 is dropped")
            << u"printf 'a\\377b'; printf 'fine' >&2"_s << true << QString() << u"fine"_s;
        QTest::newRow("utf-8 kept")
            << u"printf 'caf\\303\\251 \\342\\200\\246'"_s << true << u"café …"_s << QString();
        // Each stream ends inside a character: two of the three bytes of "…" on one, three of the
        // four bytes of an emoji on the other. Only the unfinished character is dropped, unlike
        // invalid bytes, which cost the whole text.
        QTest::newRow("cut-off last character keeps the rest")
            << u"printf 'caf\\303\\251 \\342\\200'; printf 'x\\360\\237\\230' >&2"_s << true
            << u"café "_s << u"x"_s;
        QTest::newRow("cut-off lead byte alone keeps the rest")
            << u"printf 'done \\303'"_s << true << u"done "_s << QString();
        QTest::newRow("invalid bytes before a whole end")
            << u"printf 'a\\303b'"_s << true << QString() << QString();
        // A cut-off end is forgiven only if more bytes could complete it. After 0xED the next byte
        // must lie in 80 to 9F, so ED A0 can never become a character. The next two rows do the
        // same for E0, which needs A0 to BF, and F4, which needs 80 to 8F.
        QTest::newRow("half a surrogate at the end is invalid")
            << u"printf 'ab\\355\\240'"_s << true << QString() << QString();
        QTest::newRow("half an overlong form at the end is invalid")
            << u"printf 'ab\\340\\200'"_s << true << QString() << QString();
        QTest::newRow("half a character past U+10FFFF at the end is invalid")
            << u"printf 'ab\\364\\220'"_s << true << QString() << QString();
        // The pause makes the two bytes of "é" arrive in separate reads, so the lead byte has to
        // be held back until the next one comes.
        QTest::newRow("character split between reads")
            << u"printf 'caf\\303'; sleep 0.2; printf '\\251!'"_s << true << u"café!"_s
            << QString();
        // The end of one stream must stop neither the reading of the other nor the wait for the
        // exit status.
        QTest::newRow("standard output closed while the command runs on")
            << u"echo early; exec >&-; sleep 0.2; echo late >&2; exit 4"_s << false << u"early\n"_s
            << u"late\n"_s;
        // The background subshell inherits the write end of the pipe, so end of file comes only
        // after a second. The result has to be complete once the shell itself exits, hence no
        // "late".
        QTest::newRow("a background job holding the pipe is not waited for")
            << u"(sleep 1; echo late) & echo now"_s << true << u"now\n"_s << QString();
        // Only the first four folders are compared, because the rest comes from the environment in
        // which the test runs.
        QTest::newRow("child path")
            << u"printf %s \"$PATH\" | cut -d: -f1-4"_s << true
            << u"/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin\n"_s << QString();
    }

    void runCollectsOutputAndStatus() {
        QFETCH(QString, script);
        QFETCH(bool, ok);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const RunResult result = McpRunner::runProgram(shell(script), {});
        QCOMPARE(result.ok, ok);
        QCOMPARE(result.stdoutText, out);
        QCOMPARE(result.stderrText, err);
    }

    // Output is decoded piece by piece as the pipe delivers it; where the pieces break must not
    // change the text.
    void outputTextIgnoresHowBytesAreSplit_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("characters of every length")
            << QByteArray("a\xc3\xa9\xe2\x80\xa6\xf0\x9f\x98\x80z") << u"aé…😀z"_s;
        QTest::newRow("cut-off last character dropped")
            << QByteArray("ok \xf0\x9f\x98") << u"ok "_s;
        QTest::newRow("half a surrogate at the end") << QByteArray("ab\xed\xa0") << QString();
        QTest::newRow("surrogate inside") << QByteArray("a\xed\xa0\x80z") << QString();
        QTest::newRow("overlong form inside") << QByteArray("a\xe0\x80\xafz") << QString();
        QTest::newRow("stray continuation byte") << QByteArray("ab\x80") << QString();
        QTest::newRow("lead byte before plain text") << QByteArray("a\xc3z") << QString();
        // The literal is split because a hex escape takes in every hex digit that follows: "\xbfa"
        // would be read as one escape, not as a byte and the letter "a". The second mark, in the
        // middle of the text, is kept as U+FEFF.
        QTest::newRow("byte order mark dropped only where it opens the output")
            << QByteArray("\xef\xbb\xbf"
                          "a\xef\xbb\xbf"
                          "b")
            << u"a\ufeffb"_s;
    }

    void outputTextIgnoresHowBytesAreSplit() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(OutputText::decode(bytes), text);
        // Runs from 0 up to and including the size, so the first and the last round also cover an
        // empty piece before and after the bytes.
        for (qsizetype at = 0; at <= bytes.size(); ++at) {
            OutputText split;
            split.append(bytes.first(at));
            split.append(bytes.sliced(at));
            const QString decoded = split.finish();
            QVERIFY2(decoded == text, qPrintable(u"split at %1: \"%2\""_s.arg(at).arg(decoded)));
        }
        OutputText bytewise;
        for (const char byte : bytes) {
            // The view points at a loop variable that is gone after this round, so append() must
            // have taken the byte by the time it returns.
            bytewise.append(QByteArrayView(&byte, 1));
            bytewise.append({}); // reads that found nothing
        }
        QCOMPARE(bytewise.finish(), text);
    }

    // The format string sits in the invocation's prefix and the values in the arguments, so this
    // also shows that the prefix goes first. Had "two words" been split at the space, printf would
    // have applied its format a second time and the output would differ.
    void argumentsAreNotInterpretedByAShell() {
        const QString tricky = u"$(touch pwned); `id` & | > ; *"_s;
        const RunResult result =
            McpRunner::runProgram({u"/usr/bin/printf"_s, {u"%s|%s"_s}}, {tricky, u"two words"_s});
        QVERIFY(result.ok);
        QCOMPARE(result.stdoutText, tricky + u"|two words"_s);
    }

    // A failed start is reported through stderrText, so formatOutput shows that reason and not the
    // general "Command failed.".
    void programThatCannotStart() {
        const RunResult result =
            McpRunner::runProgram({u"/nonexistent/orlune-mcp"_s, {}}, {u"daemon"_s, u"kick"_s});
        QVERIFY(!result.ok);
        QCOMPARE(result.stdoutText, QString());
        QVERIFY(!result.stderrText.isEmpty());
        QCOMPARE(McpRunner::formatOutput(result), result.stderrText.trimmed());
    }

    // Hundreds of megabytes on both pipes at once: a reader that drains only one would
    // deadlock, and one that keeps everything would hold it all in memory. Each stream keeps
    // its first part and says that it was cut; the command still runs to its end.
    void floodOnBothPipesCompletes() {
        // The final wait keeps the shell alive until the background writer of standard error is
        // done. Without it the shell could exit first, and output that arrives after the exit is
        // not waited for.
        const RunResult result =
            McpRunner::runProgram(shell(u"head -c 8000000 /dev/zero | tr '\\0' e >&2 & "
                                        u"head -c 300000000 /dev/zero | tr '\\0' o; wait"_s),
                                  {});
        QVERIFY(result.ok);
        // Both streams consist of one-byte letters, so the number of bytes kept equals the number
        // of characters expected. The limit has to stay below 8000000 for standard error to be cut
        // at all.
        const qsizetype kept = OutputText::defaultKeptBytes;
        QCOMPARE(result.stdoutText, QString(kept, u'o') + u'\n' + OutputText::cutLine);
        QCOMPARE(result.stderrText, QString(kept, u'e') + u'\n' + OutputText::cutLine);
    }

    // More commands than cores, started at once, all run together: each command waits until
    // every other one has started, which jobs queued in rounds of one per core never see.
    void runsOverlapOnPoolThreads() {
        QThreadPool& pool = BackgroundJobs::pool();
        QVERIFY(&pool != QThreadPool::globalInstance());
        // With 8 cores this makes 25 jobs, more than a pool limited to one thread per core could
        // run together.
        const int jobs = 3 * QThread::idealThreadCount() + 1;
        QTemporaryDir started;
        QVERIFY(started.isValid());
        // Sized in advance so that each job writes only its own element and no lock is needed. The
        // jobs hold references to this list and to the folder, and the results may be read only
        // after waitForDone.
        QList<RunResult> results(jobs);
        for (int i = 0; i < jobs; ++i) {
            pool.start([&results, &started, jobs, i] {
                // Gives up after about 20 s, so a queued batch fails rather than hangs.
                const QString script = u"cd '%1' && touch %2 && n=0; "
                                       u"while [ \"$(ls | wc -l)\" -lt %3 ] && [ $n -lt 400 ]; do "
                                       u"sleep 0.05; n=$((n+1)); done; "
                                       u"echo job %2 saw $(ls | wc -l)"_s.arg(started.path())
                                           .arg(i)
                                           .arg(jobs);
                results[i] = McpRunner::runProgram(shell(script), {});
            });
        }
        // Allows far more than the 20 or so seconds after which the scripts give up by themselves.
        QVERIFY(pool.waitForDone(60000));
        for (int i = 0; i < jobs; ++i) {
            QVERIFY(results[i].ok);
            // The folder starts empty and each job adds one file, so a job that saw all the others
            // counts exactly "jobs" files.
            QCOMPARE(results[i].stdoutText, u"job %1 saw %2\n"_s.arg(i).arg(jobs));
        }
    }

    // Only the first bytes are kept; the cut never leaves half a character, and the text says
    // it was cut only when something was left out.
    void outputTextKeepsItsFirstPart_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        const QString cut = u"\n"_s + OutputText::cutLine;
        QTest::newRow("under the cap") << QByteArray("abcdef") << u"abcdef"_s;
        QTest::newRow("exactly the cap") << QByteArray("abcdefgh") << u"abcdefgh"_s;
        QTest::newRow("one byte over") << QByteArray("abcdefghi") << u"abcdefgh"_s + cut;
        QTest::newRow("two-byte character across the cut")
            << QByteArray("abcdefg\xc3\xa9z") << u"abcdefg"_s + cut;
        QTest::newRow("three-byte character across the cut")
            << QByteArray("abcdef\xe2\x80\xa6") << u"abcdef"_s + cut;
        QTest::newRow("four-byte character across the cut")
            << QByteArray("abcdef\xf0\x9f\x98\x80") << u"abcdef"_s + cut;
        QTest::newRow("character ending at the cut")
            << QByteArray("abcdef\xc3\xa9z") << u"abcdef\u00e9"_s + cut;
        // Invalid bytes within the kept part empty the whole text, and the cut line is left out
        // too, although the input is 10 bytes long. The "-" ends the hex escape, which would
        // otherwise take in the "e" and "f".
        QTest::newRow("invalid before the cut") << QByteArray("ab\xff-efghij") << QString();
        QTest::newRow("past the cut is not read")
            << QByteArray("abcdefgh\xff\xfe") << u"abcdefgh"_s + cut;
    }

    void outputTextKeepsItsFirstPart() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        constexpr qsizetype cap = 8;
        {
            OutputText whole(cap);
            whole.append(bytes);
            QCOMPARE(whole.finish(), text);
        }
        // Moves the border between the pieces across the cap as well, so the limit must count the
        // bytes of all pieces together, not those of each piece.
        for (qsizetype at = 0; at <= bytes.size(); ++at) {
            OutputText split(cap);
            split.append(bytes.first(at));
            split.append(bytes.sliced(at));
            const QString decoded = split.finish();
            QVERIFY2(decoded == text, qPrintable(u"split at %1: \"%2\""_s.arg(at).arg(decoded)));
        }
    }

    // A run with a deadline that it overruns is killed, with everything it started, and fails
    // with what it printed so far and a line that says why; one that ends in time is untouched.
    void deadline_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("err");
        const QString stopped = u"The command did not finish within 0.3 seconds and was stopped."_s;
        QTest::newRow("in time") << u"echo started; echo note >&2"_s << 10000 << true
                                 << u"note\n"_s;
        QTest::newRow("overrun") << u"echo started; echo note >&2; sleep 60"_s << 300 << false
                                 << u"note\n"_s + stopped;
        QTest::newRow("overrun without output")
            << u"echo started; sleep 60"_s << 300 << false << stopped;
    }

    void deadline() {
        QFETCH(QString, script);
        QFETCH(int, deadlineMs);
        QFETCH(bool, ok);
        QFETCH(QString, err);
        QElapsedTimer clock;
        clock.start();
        const RunResult result =
            McpRunner::runProgram(shell(script), {}, std::chrono::milliseconds(deadlineMs));
        // Well below the 60 s sleep, so passing means that the run was cut short and did not wait
        // for the command to finish.
        QVERIFY(clock.elapsed() < 10000);
        QCOMPARE(result.ok, ok);
        // Every script prints this first, so the overrun rows also show that output read before
        // the kill is kept.
        QCOMPARE(result.stdoutText, u"started\n"_s);
        QCOMPARE(result.stderrText, err);
    }

    // What the command started goes too, even when it holds no pipe of the run.
    void deadlineEndsWhatTheCommandStarted() {
        const RunResult result =
            McpRunner::runProgram(shell(u"sleep 60 >/dev/null 2>&1 & echo $!; wait"_s), {}, 300ms);
        QVERIFY(!result.ok);
        const QString pid = result.stdoutText.trimmed();
        QVERIFY2(!pid.isEmpty(), qPrintable(result.stderrText));
        // Gone, or a zombie waiting for its new parent to reap it.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&pid] {
                // The state letter follows the process name in parentheses, so ") Z " matches a
                // zombie. The check is repeated for up to 5 s because a killed process may take a
                // moment to disappear.
                QFile stat(u"/proc/"_s + pid + u"/stat"_s);
                return !stat.open(QIODevice::ReadOnly) || stat.readAll().contains(") Z ");
            }(),
            5000);
    }

    void whichLooksAlongThePath() {
        TestHome home;
        home.write(u"bin/orlune-probe-tool"_s, "#!/bin/sh\n");
        QFile::setPermissions(home.filePath(u"bin/orlune-probe-tool"_s),
                              QFile::ReadOwner | QFile::ExeOwner);
        const QByteArray previous = qgetenv("PATH");
        // Puts the test folder in front and keeps the old entries behind it, so the lookup works
        // on a list of several folders.
        qputenv("PATH", home.filePath(u"bin"_s).toUtf8() + ':' + previous);
        const std::optional<QString> found = McpRunner::whichExecutable(u"orlune-probe-tool"_s);
        const std::optional<QString> missing = McpRunner::whichExecutable(u"orlune-no-such-tool"_s);
        // Restored before the comparisons, since a failing QCOMPARE returns at once and would
        // leave the changed PATH to the tests that follow.
        qputenv("PATH", previous);
        QCOMPARE(found, home.filePath(u"bin/orlune-probe-tool"_s));
        QVERIFY(!missing);
    }
};

// Sets up a QCoreApplication, so the tests need no display. The .moc include must come after the
// class, because the class is declared in this source file and its meta-object code needs the full
// declaration.
QTEST_GUILESS_MAIN(McpRunnerTest)
#include "tst_mcprunner.moc"
