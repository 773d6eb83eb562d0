#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QStringView>
#include <optional>

// Dates in the companion's files: internet date-times such as 2025-03-01T08:15:30Z or
// 2025-03-01T08:15:30.250+01:00. The zone designator is required.
namespace StatusDate {

std::optional<QDateTime> parse(QStringView text);

// None for anything that is not a string holding a valid date.
std::optional<QDateTime> parse(const QJsonValue& value);

// The form the app writes itself: UTC, whole seconds, "Z".
QString format(const QDateTime& date);

} // namespace StatusDate
