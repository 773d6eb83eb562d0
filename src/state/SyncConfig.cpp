/*
 * Loads and saves the sync choices as one JSON object. load() reads the object and hands it to
 * decode(), which accepts a complete record or nothing; save() passes the output of encode() to a
 * write that replaces the file whole.
 */
#include "SyncConfig.h"

#include "AppState.h"
#include "JsonFile.h"

#include <QJsonObject>
#include <algorithm>
#include <optional>

namespace {

// The fields of both records, so encoding and decoding cannot drift apart.
constexpr std::array<std::pair<const char*, bool SyncSources::*>, 5> sourceFields{{
    {"imessage", &SyncSources::imessage},
    {"browser", &SyncSources::browser},
    {"calendar", &SyncSources::calendar},
    {"claude_desktop", &SyncSources::claude_desktop},
    {"shell_history", &SyncSources::shell_history},
}};

std::optional<bool> boolValue(const QJsonValue& value) {
    if (!value.isBool()) {
        return std::nullopt;
    }
    return value.toBool();
}

// One missing or wrongly typed field rejects the whole record, so stored choices are not mixed
// with defaults. Keys it does not know are ignored, and a later save leaves them out.
std::optional<SyncConfig> decode(const QJsonObject& object) {
    const std::optional<qint64> interval =
        JsonFile::integralValue(object.value(QLatin1String("interval_hours")));
    const QJsonValue sourcesValue = object.value(QLatin1String("sources"));
    const std::optional<bool> autoUpdate = boolValue(object.value(QLatin1String("auto_update")));
    if (!interval || !sourcesValue.isObject() || !autoUpdate) {
        return std::nullopt;
    }
    SyncConfig config;
    const QJsonObject sources = sourcesValue.toObject();
    for (const auto& [key, field] : sourceFields) {
        // A missing key yields an undefined value, which is not a bool and so fails like a wrong
        // type.
        const std::optional<bool> enabled = boolValue(sources.value(QLatin1String(key)));
        if (!enabled) {
            return std::nullopt;
        }
        config.sources.*field = *enabled;
    }
    // A whole number that is not on offer is replaced, not rejected: 3 becomes 4 and the other
    // fields still count. The comparison runs on the 64-bit value, so a huge number cannot be
    // narrowed into a valid option first.
    const auto& options = SyncConfig::intervalOptions;
    config.interval_hours = std::find(options.begin(), options.end(), *interval) != options.end()
                                ? static_cast<int>(*interval)
                                : 4;
    config.auto_update = *autoUpdate;
    return config;
}

QJsonObject encode(const SyncConfig& config) {
    QJsonObject sources;
    for (const auto& [key, field] : sourceFields) {
        sources.insert(QLatin1String(key), config.sources.*field);
    }
    return QJsonObject{
        {QLatin1String("interval_hours"), config.interval_hours},
        {QLatin1String("sources"), sources},
        {QLatin1String("auto_update"), config.auto_update},
    };
}

} // namespace

QString SyncConfig::fileURL() {
    return AppState::syncConfigPath();
}

SyncConfig SyncConfig::load() {
    const std::optional<QJsonObject> object = JsonFile::readObject(fileURL());
    if (!object) {
        return {};
    }
    return decode(*object).value_or(SyncConfig{});
}

bool SyncConfig::save() const {
    return JsonFile::writeObject(fileURL(), encode(*this));
}
