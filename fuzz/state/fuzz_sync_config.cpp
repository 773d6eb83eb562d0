// Arbitrary bytes as sync-config.json: loading never fails, and whatever loads saves and
// reloads unchanged.
#include "FuzzHome.h"
#include "SyncConfig.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzHome home;
    home.write(SyncConfig::fileURL(), reinterpret_cast<const char*>(data), size);
    const SyncConfig loaded = SyncConfig::load();
    const auto& options = SyncConfig::intervalOptions;
    if (std::find(options.begin(), options.end(), loaded.interval_hours) == options.end()) {
        std::abort();
    }
    loaded.save();
    if (!(SyncConfig::load() == loaded)) {
        std::abort();
    }
    return 0;
}
