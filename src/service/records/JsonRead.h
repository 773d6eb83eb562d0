#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Lenient reading of the service's answers. A member of the wrong JSON type counts as missing,
// and so does an array with a single element of the wrong type: such an array is dropped as a
// whole, never filtered element by element.
namespace JsonRead {

// The member if it is a JSON string (an empty string included).
std::optional<QString> optionalString(const QJsonObject& object, QStringView key);
QString string(const QJsonObject& object, QStringView key, const QString& fallback = {});

// A JSON number with an integral value within 64 bits.
std::optional<qint64> optionalInteger(const QJsonValue& value);
std::optional<qint64> optionalInteger(const QJsonObject& object, QStringView key);
qint64 integer(const QJsonObject& object, QStringView key, qint64 fallback = 0);

// JSON true or false only.
bool boolean(const QJsonObject& object, QStringView key, bool fallback = false);

std::optional<QJsonObject> optionalObject(const QJsonObject& object, QStringView key);
// The member if it is an object, else an empty object.
QJsonObject object(const QJsonObject& object, QStringView key);

// Empty unless the member is an array of objects only (or of strings only).
QList<QJsonObject> objects(const QJsonObject& object, QStringView key);
QStringList strings(const QJsonObject& object, QStringView key);

} // namespace JsonRead
