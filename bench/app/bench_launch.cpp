// Launch to status-item-ready time and peak memory of Orlune against a minimal tray program,
// run alternately in the same environment. The exit status is 1 when the peak memory is above
// 1.3 times the baseline's.
#include "Measure.h"

#include <cstdlib>
#include <stdlib.h>

int main() {
    // A home and runtime folder of their own, so no running Orlune answers for the launch.
    char home[] = "/tmp/orlune-bench-XXXXXX";
    if (mkdtemp(home) == nullptr) {
        return 1;
    }
    setenv("HOME", home, 1);
    setenv("XDG_RUNTIME_DIR", home, 1);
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
    bench::report("peak memory", oursPeak / 1024.0, basePeak / 1024.0, "MiB");
    return oursPeak <= basePeak * 1.3 ? 0 : 1;
}
