#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// Reading and writing the small JSON files under ~/.orlune/ that the app shares with the companion.
namespace JsonFile {

// Status files are a few hundred bytes; anything past this is not one of ours.
inline constexpr qint64 maxFileSize = 1 << 20;

// The whole file, or none when it is missing, unreadable, not a regular file, or larger than
// maxFileSize.
std::optional<QByteArray> readSmallFile(const QString& path);

// The file's top-level object, or none when the file is missing, unreadable, larger than
// maxFileSize, not valid UTF-8 JSON, or not an object.
std::optional<QJsonObject> readObject(const QString& path);

// Replaces the file as a whole with the compact JSON of the object, creating its folder first,
// so a concurrent reader sees either the old file or the new one. False when it could not.
bool writeObject(const QString& path, const QJsonObject& object);

// A JSON number with an integral value that fits in 64 bits; none for anything else.
std::optional<qint64> integralValue(const QJsonValue& value);

} // namespace JsonFile
