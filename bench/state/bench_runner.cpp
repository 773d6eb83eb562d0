// The companion runner against the plainest way to do the same: its cost for a trivial command
// against spawning that program directly, and draining a 200 MB output (of which it keeps the first
// part) against cat of the bytes.
#include "McpRunner.h"
#include "Measure.h"
#include "OutputText.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const bench::Medians trivial = bench::alternatingMedianSeconds(
        61,
        [] {
            McpRunner::runProgram({QStringLiteral("/bin/true"), {}}, {});
        },
        [] { bench::spawnAndWait({"/bin/true"}); });
    bench::report("trivial command (median)", trivial.ours * 1000, trivial.baseline * 1000, "ms");

    const std::string bytes = "200000000";
    const bench::Medians drain = bench::alternatingMedianSeconds(
        9,
        [&] {
            const RunResult result = McpRunner::runProgram(
                {QStringLiteral("/bin/sh"),
                 {QStringLiteral("-c"), QStringLiteral("head -c %1 /dev/zero | tr '\\0' x")
                                            .arg(QString::fromStdString(bytes))}},
                {});
            // The runner keeps the first part and drains the rest unread.
            if (!result.ok || !result.stdoutText.endsWith(OutputText::cutLine)) {
                std::fprintf(stderr, "the output was not drained to its end\n");
                std::exit(1);
            }
        },
        [&] {
            bench::spawnAndWait({"/bin/sh", "-c",
                                 "head -c " + bytes + " /dev/zero | tr '\\0' x | cat > /dev/null"});
        });
    return bench::report("drain 200 MB (median)", drain.ours, drain.baseline, "s", 2.0) ? 0 : 1;
}
