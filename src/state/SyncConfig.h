#pragma once

#include <QString>
#include <array>

// Which local sources the background job collects. Field names are the file's keys.
struct SyncSources {
    bool imessage = true;
    bool browser = false;
    bool calendar = false;
    bool claude_desktop = false;
    bool shell_history = false;

    bool operator==(const SyncSources&) const = default;
};

// The user's sync choices in ~/.orlune/sync-config.json, shared with the companion.
struct SyncConfig {
    int interval_hours = 4;
    SyncSources sources;
    bool auto_update = false;

    static constexpr std::array<int, 6> intervalOptions{1, 2, 4, 8, 12, 24};

    static QString fileURL();

    // The stored record; the default record when the file is missing or does not decode in full.
    static SyncConfig load();
    // Replaces the file as a whole; a failure leaves the previous file and answers false.
    bool save() const;

    bool operator==(const SyncConfig&) const = default;
};
