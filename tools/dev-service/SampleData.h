#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The sample account's JSON files: built into the program, each replaceable by a file of the
// same name in the --data folder.
namespace SampleData {

// The named file's object, from dataDir when it holds one, else the built-in copy. None, with
// the reason in *error, when the file chosen is unreadable or not a JSON object.
std::optional<QJsonObject> load(const QString& name, const QString& dataDir, QString* error);

} // namespace SampleData
