// Starts the baseline and the main window program alternately, several times, and compares the
// medians of their time to first frame and of their peak resident memory.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct Run {
    double ms;
    long peakKb;
};

// Gives the time from just before the start until the "frame" line is read, with the peak the
// program itself printed, or none if no such line came.
std::optional<Run> runOnce(const QString& program) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    process.setProcessEnvironment(environment);
    // Standard error goes straight to the terminal, so only standard output is searched for the
    // frame line.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, {});
    // The 30 s limit holds for each wait, not for the whole run. The second test still reads lines
    // left in the buffer once the wait fails, as it does when the program has exited.
    while (process.waitForReadyRead(30000) || process.canReadLine()) {
        if (!process.canReadLine()) {
            continue;
        }
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("frame ")) {
            // Read before waiting for the exit, so shutdown time isn't counted.
            const double ms = timer.nsecsElapsed() / 1e6;
            process.waitForFinished(10000);
            return Run{ms, line.mid(6).toLong()};
        }
    }
    process.kill();
    process.waitForFinished();
    return std::nullopt;
}

// Needs at least one value, since an empty list would index out of range. Nine values give the
// fifth smallest, ten the mean of the fifth and sixth.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Text that isn't a number reads as 0 and is raised to 1, so the medians always have a sample.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    // Index 0 is the baseline and 1 the main window, here and in ms and kb.
    const QString programs[] = {QStringLiteral(BASELINE_PATH), QStringLiteral(WINDOW_PATH)};
    std::vector<double> ms[2], kb[2];
    // One unmeasured start of each, so both find the libraries in the page cache.
    for (const QString& program : programs) {
        runOnce(program);
    }
    for (int i = 0; i < runs; ++i) {
        for (int p = 0; p < 2; ++p) {
            const std::optional<Run> run = runOnce(programs[p]);
            if (!run) {
                std::fprintf(stderr, "%s showed no frame\n", qPrintable(programs[p]));
                return 2;
            }
            ms[p].push_back(run->ms);
            kb[p].push_back(static_cast<double>(run->peakKb));
        }
    }
    const double timeRatio = median(ms[1]) / median(ms[0]);
    const double memoryRatio = median(kb[1]) / median(kb[0]);
    std::printf("runs: %d each, medians\n", runs);
    std::printf("%-12s %10s %12s\n", "", "first frame", "peak memory");
    std::printf("%-12s %8.1f ms %9.0f kB\n", "baseline", median(ms[0]), median(kb[0]));
    std::printf("%-12s %8.1f ms %9.0f kB\n", "main window", median(ms[1]), median(kb[1]));
    std::printf("%-12s %10.2fx %11.2fx   (targets: 1.50x, 1.50x)\n", "ratio", timeRatio,
                memoryRatio);
    // Exit status 1 means a ratio above its target; 2, above, means a program showed no frame.
    return timeRatio <= 1.5 && memoryRatio <= 1.5 ? 0 : 1;
}
