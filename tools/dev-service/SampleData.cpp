/*
 * Picks one named JSON file, parses it and hands back its top-level object; a failure to open,
 * parse or find an object there puts the path and a reason in *error.
 */
#include "SampleData.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

namespace SampleData {

std::optional<QJsonObject> load(const QString& name, const QString& dataDir, QString* error) {
    QString path = QStringLiteral(":/sample/") + name;
    // Existence alone decides: a file in dataDir that cannot be opened or parsed is an error, with
    // no fallback to the built-in copy.
    if (!dataDir.isEmpty() && QFile::exists(QDir(dataDir).filePath(name))) {
        path = QDir(dataDir).filePath(name);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = path + QStringLiteral(": ") + parseError.errorString() +
                 QStringLiteral(" at offset ") + QString::number(parseError.offset);
        return std::nullopt;
    }
    // A top-level array parses without error, so it is turned away here.
    if (!document.isObject()) {
        *error = path + QStringLiteral(": not a JSON object");
        return std::nullopt;
    }
    return document.object();
}

} // namespace SampleData
