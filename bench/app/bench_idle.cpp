// A tray-only Orlune left idle against the minimal tray program left idle, side by side: how often
// each process is woken (context switches, from /proc/<pid>/status of each thread) over a minute,
// and its memory (VmHWM, VmRSS) at the end. The programs first settle, so that start-up work and
// the job pool's idle threads are over before counting starts. The exit status is 1 when the main
// thread wakes more than twice as often as the baseline's (counting a baseline of zero as one: the
// status refresh every 30 s), or the peak memory is above 1.3 times the baseline's.
//   bench_idle [idle seconds, default 60] [settle seconds, default 40]
#include "Measure.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <csignal>
#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace {

// The switches of each thread now, by thread id.
QMap<QString, long> switchesByThread(pid_t pid) {
    QMap<QString, long> switches;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& tid : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(tasks + u'/' + tid + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly)) {
            continue; // the thread has just ended
        }
        long total = 0;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("voluntary_ctxt_switches:") ||
                line.startsWith("nonvoluntary_ctxt_switches:")) {
                total += line.mid(line.indexOf(':') + 1).trimmed().toLong();
            }
        }
        switches.insert(tid, total);
    }
    return switches;
}

long statusKilobytes(pid_t pid, const char* field) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field)) {
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').first().toLong();
        }
    }
    return 0;
}

struct Idle {
    long mainThread = 0;
    long allThreads = 0;
    long peakKilobytes = 0;
    long residentKilobytes = 0;
};

// Counts from `before` to `after`: a thread that began in between counts from zero; one that ended
// in between is not seen, which the settling time makes rare.
Idle difference(pid_t pid, const QMap<QString, long>& before, const QMap<QString, long>& after) {
    Idle idle;
    for (auto it = after.begin(); it != after.end(); ++it) {
        const long delta = it.value() - before.value(it.key(), 0);
        idle.allThreads += delta;
        if (it.key() == QString::number(pid)) {
            idle.mainThread = delta;
        }
    }
    return idle;
}

pid_t start(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    return posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) == 0 ? pid : -1;
}

// A ratio for counts that may be zero: a baseline below one is taken as one.
double countRatio(long ours, long baseline) {
    return double(ours) / double(std::max(baseline, 1L));
}

} // namespace

int main(int argc, char** argv) {
    const int idleSeconds = argc > 1 ? std::atoi(argv[1]) : 60;
    const int settleSeconds = argc > 2 ? std::atoi(argv[2]) : 40;
    // A home of its own in which Orlune has run before, so this launch opens no window, and a
    // runtime folder of its own, so no running Orlune answers for it.
    char home[] = "/tmp/orlune-bench-idle-XXXXXX";
    if (mkdtemp(home) == nullptr) {
        return 1;
    }
    setenv("HOME", home, 1);
    setenv("XDG_RUNTIME_DIR", home, 1);
    QDir(QString::fromLocal8Bit(home)).mkpath(QStringLiteral(".config/orlune"));
    QFile settings(QString::fromLocal8Bit(home) + QStringLiteral("/.config/orlune/Orlune.conf"));
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write("[General]\norluneHasOpenedThread=true\n") < 0) {
        return 1;
    }
    settings.close();

    const pid_t ours = start({ORLUNE_APP});
    const pid_t base = start({TRAY_BASELINE, "--idle"});
    if (ours < 0 || base < 0) {
        std::fprintf(stderr, "could not start the programs\n");
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(settleSeconds));
    const QMap<QString, long> oursBefore = switchesByThread(ours);
    const QMap<QString, long> baseBefore = switchesByThread(base);
    std::this_thread::sleep_for(std::chrono::seconds(idleSeconds));
    Idle oursIdle = difference(ours, oursBefore, switchesByThread(ours));
    Idle baseIdle = difference(base, baseBefore, switchesByThread(base));
    oursIdle.peakKilobytes = statusKilobytes(ours, "VmHWM:");
    baseIdle.peakKilobytes = statusKilobytes(base, "VmHWM:");
    oursIdle.residentKilobytes = statusKilobytes(ours, "VmRSS:");
    baseIdle.residentKilobytes = statusKilobytes(base, "VmRSS:");

    int status = 0;
    for (const pid_t pid : {ours, base}) {
        if (waitpid(pid, &status, WNOHANG) != 0) {
            std::fprintf(stderr, "a program ended while idle\n");
            return 1;
        }
        kill(pid, SIGTERM);
        waitpid(pid, &status, 0);
    }

    std::printf("over %d s of idle, after %d s to settle\n", idleSeconds, settleSeconds);
    std::printf("%-40s ours %10ld     baseline %10ld     ratio %.2f\n", "wake-ups, main thread",
                oursIdle.mainThread, baseIdle.mainThread,
                countRatio(oursIdle.mainThread, baseIdle.mainThread));
    std::printf("%-40s ours %10ld     baseline %10ld     ratio %.2f\n", "wake-ups, all threads",
                oursIdle.allThreads, baseIdle.allThreads,
                countRatio(oursIdle.allThreads, baseIdle.allThreads));
    bench::report("idle peak memory", oursIdle.peakKilobytes / 1024.0,
                  baseIdle.peakKilobytes / 1024.0, "MiB");
    bench::report("idle resident memory", oursIdle.residentKilobytes / 1024.0,
                  baseIdle.residentKilobytes / 1024.0, "MiB");
    // The status refresh every 30 s is the only wake-up the app should add.
    const bool quiet = countRatio(oursIdle.mainThread, baseIdle.mainThread) <= 2.0;
    const bool light = oursIdle.peakKilobytes <= baseIdle.peakKilobytes * 1.3;
    return quiet && light ? 0 : 1;
}
