// Launch time and peak memory of Orlune against a minimal tray program, run alternately in the
// same environment (the benchmarks run with a Secret Service, as on a desktop), in two kinds of
// launch, each against its own floor:
//  - a later launch, in a home where the app has run before: the status item and its menu, and
//    no window ("--quit-when-ready" leaves once the item is set up) against the minimal tray;
//  - a first launch in a new home: no session yet, so it opens the sign-in window; measured
//    once that window is on screen and has drawn, against the minimal tray showing a small form
//    window of the same size.
// The exit status is 1 when either peak is above 1.3 times its floor.
#include "Measure.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <thread>

namespace {

constexpr double target = 1.3;

std::string newHome() {
    char home[] = "/tmp/orlune-bench-XXXXXX";
    if (mkdtemp(home) == nullptr) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return home;
}

long peakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return 0;
}

// Starts a program in a new home and waits until it shows a window titled "Orlune" (its tray
// icon is a window of its own too, hence the title), lets it draw, then answers the peak so far
// and ends the program. Zero when no such window came within 20 s.
long peakWithWindow(const std::vector<std::string>& argv) {
    const std::string home = newHome();
    setenv("HOME", home.c_str(), 1);
    pid_t pid = 0;
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return 0;
    }
    const std::string search = "timeout 20 xdotool search --sync --all --onlyvisible --pid " +
                               std::to_string(pid) + " --name '^Orlune$' >/dev/null";
    const bool shown = std::system(search.c_str()) == 0;
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const long peak = shown ? peakKilobytes(pid) : 0;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::system(("rm -rf '" + home + "'").c_str());
    return peak;
}

} // namespace

int main() {
    // A home and runtime folder of their own, so no running Orlune answers for the launch. The
    // app has run there before: a first launch would open its window (the sign-in window, with
    // no session) as soon as its start-up checks are in, which a launch leaving at once reaches
    // only sometimes.
    const std::string home = newHome();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    std::filesystem::create_directories(home + "/.config/orlune");
    std::ofstream(home + "/.config/orlune/Orlune.conf")
        << "[General]\norluneHasOpenedThread=true\n";

    constexpr int runs = 15;
    std::vector<double> oursTime, baseTime;
    long oursPeak = 0;
    long basePeak = 0;
    for (int i = 0; i < runs; ++i) {
        const bench::Sample ours = bench::spawnAndWait({ORLUNE_APP, "--quit-when-ready"});
        const bench::Sample base = bench::spawnAndWait({TRAY_BASELINE});
        if (ours.status != 0 || base.status != 0) {
            std::fprintf(stderr, "a program failed (%d, %d)\n", ours.status, base.status);
            return 1;
        }
        oursTime.push_back(ours.seconds);
        baseTime.push_back(base.seconds);
        oursPeak = std::max(oursPeak, ours.peakKilobytes);
        basePeak = std::max(basePeak, base.peakKilobytes);
    }
    bench::report("launch to ready (median)", bench::median(oursTime) * 1000,
                  bench::median(baseTime) * 1000, "ms");
    const bool trayWithin = bench::report("launch peak memory, no window (max)", oursPeak / 1024.0,
                                          basePeak / 1024.0, "MiB", target);

    constexpr int windowRuns = 5;
    long oursWindowPeak = 0;
    long baseWindowPeak = 0;
    for (int i = 0; i < windowRuns; ++i) {
        const long ours = peakWithWindow({ORLUNE_APP});
        const long base = peakWithWindow({TRAY_BASELINE, "--window"});
        if (ours == 0 || base == 0) {
            std::fprintf(stderr, "a window did not show (%ld, %ld)\n", ours, base);
            return 1;
        }
        oursWindowPeak = std::max(oursWindowPeak, ours);
        baseWindowPeak = std::max(baseWindowPeak, base);
    }
    const bool windowWithin =
        bench::report("first launch peak, sign-in window (max)", oursWindowPeak / 1024.0,
                      baseWindowPeak / 1024.0, "MiB", target);
    std::system(("rm -rf '" + home + "'").c_str());
    return trayWithin && windowWithin ? 0 : 1;
}
