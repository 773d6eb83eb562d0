#pragma once

#include <QString>
#include <optional>

// What the companion's last update check found.
struct UpdateInfo {
    bool available = false;
    QString current;
    QString latest;

    bool operator==(const UpdateInfo&) const = default;
};

// A running install's progress, from update-progress.json.
struct UpdateProgress {
    double percent = 0;
    QString message;
};

namespace Updates {

// From update-available.json; (false, own version, own version) when it is unusable.
UpdateInfo readUpdateInfo();
// From the output of `update check --json`.
std::optional<UpdateInfo> parseUpdateJson(const QString& text);
// None when the progress file is missing or not an object.
std::optional<UpdateProgress> readUpdateProgress();

} // namespace Updates
