/*
 * Turns an access status into its text and back, with both directions scanning one table.
 */
#include "FdaStatus.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<FdaStatus, const char*>, 4> rawValues{{
    {FdaStatus::unknown, "unknown"},
    {FdaStatus::granted, "granted"},
    {FdaStatus::denied, "denied"},
    {FdaStatus::noImessage, "noImessage"},
}};

} // namespace

QString rawValue(FdaStatus status) {
    for (const auto& [value, raw] : rawValues) {
        if (value == status) {
            return QString::fromLatin1(raw);
        }
    }
    return QStringLiteral("unknown");
}

// Matching is exact and case-sensitive: "Granted" or an empty string gives none, which stays
// distinct from a stored "unknown".
std::optional<FdaStatus> fdaStatusFromRaw(const QString& raw) {
    for (const auto& [value, text] : rawValues) {
        if (raw == QLatin1String(text)) {
            return value;
        }
    }
    return std::nullopt;
}
