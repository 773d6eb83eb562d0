// The companion runner against the plainest way to do the same: its cost for a trivial command
// against spawning that program directly, and draining a 200 MB output against cat of the bytes.
#include "McpRunner.h"
#include "Measure.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int runs = 60;
    const double direct = bench::medianSeconds(runs, [] { bench::spawnAndWait({"/bin/true"}); });
    const double runner = bench::medianSeconds(runs, [] {
        McpRunner::runProgram({QStringLiteral("/bin/true"), {}}, {});
    });
    bench::report("trivial command (median)", runner * 1000, direct * 1000, "ms");

    const std::string bytes = "200000000";
    const double cat = bench::medianSeconds(5, [&] {
        bench::spawnAndWait(
            {"/bin/sh", "-c", "head -c " + bytes + " /dev/zero | tr '\\0' x | cat > /dev/null"});
    });
    const double drained = bench::medianSeconds(5, [&] {
        const RunResult result = McpRunner::runProgram(
            {QStringLiteral("/bin/sh"),
             {QStringLiteral("-c"), QStringLiteral("head -c %1 /dev/zero | tr '\\0' x")
                                        .arg(QString::fromStdString(bytes))}},
            {});
        if (result.stdoutText.size() != 200000000) {
            std::fprintf(stderr, "short output\n");
            std::exit(1);
        }
    });
    bench::report("drain 200 MB (median)", drained, cat, "s");
    return 0;
}
