// The companion runner against the plainest way to do the same: its cost for a trivial command
// against spawning that program directly, and draining a 200 MB output against cat of the bytes.
#include "McpRunner.h"
#include "Measure.h"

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
            if (result.stdoutText.size() != 200000000) {
                std::fprintf(stderr, "short output\n");
                std::exit(1);
            }
        },
        [&] {
            bench::spawnAndWait({"/bin/sh", "-c",
                                 "head -c " + bytes + " /dev/zero | tr '\\0' x | cat > /dev/null"});
        });
    bench::report("drain 200 MB (median)", drain.ours, drain.baseline, "s");
    return 0;
}
