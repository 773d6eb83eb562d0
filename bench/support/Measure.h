#pragma once

// Small helpers shared by the benchmarks: run a program to its end and report its wall time and
// peak memory, and summarise repeated samples.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace bench {

struct Sample {
    double seconds = 0;
    long peakKilobytes = 0;
    int status = -1;
};

inline Sample spawnAndWait(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        return {};
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss,
            WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

template <typename F> double medianSeconds(int runs, F&& body) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        times.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return median(times);
}

struct Medians {
    double ours = 0;
    double baseline = 0;
};

// Runs our code and its baseline in turns, so that a change in the machine's load during the
// benchmark weighs on both alike.
template <typename Ours, typename Baseline>
Medians alternatingMedianSeconds(int runs, Ours&& ours, Baseline&& baseline) {
    std::vector<double> oursTimes;
    std::vector<double> baselineTimes;
    const auto time = [](auto& body) {
        const auto start = std::chrono::steady_clock::now();
        body();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < runs; ++i) {
        baselineTimes.push_back(time(baseline));
        oursTimes.push_back(time(ours));
    }
    return {median(oursTimes), median(baselineTimes)};
}

// Prints a figure beside its baseline; with a target, also the target, and answers whether the
// ratio is within it.
inline bool report(const char* what, double ours, double baseline, const char* unit,
                   double target = 0) {
    const double ratio = baseline > 0 ? ours / baseline : 0.0;
    std::printf("%-40s ours %10.4f %s  baseline %10.4f %s  ratio %.2f", what, ours, unit, baseline,
                unit, ratio);
    if (target > 0) {
        std::printf("  target %.2f%s", target, ratio <= target ? "" : "  ABOVE");
    }
    std::printf("\n");
    return target <= 0 || ratio <= target;
}

} // namespace bench
