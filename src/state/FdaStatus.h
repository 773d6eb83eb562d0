#pragma once

#include <QString>
#include <optional>

// Whether the app may read the Messages database.
enum class FdaStatus { unknown, granted, denied, noImessage };

QString rawValue(FdaStatus status);
std::optional<FdaStatus> fdaStatusFromRaw(const QString& raw);
