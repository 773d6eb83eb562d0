/*
 * Turns the companion's update JSON, from a file or from command output, into plain structs. Both
 * routes to an UpdateInfo pass through fromObject, so they accept and reject the same shapes. Only
 * the file route falls back to the program's own version; the text route reports failure to its
 * caller.
 */
#include "UpdateInfo.h"

#include "AppState.h"
#include "JsonFile.h"
#include "McpRunner.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace Updates {

namespace {

std::optional<UpdateInfo> fromObject(const QJsonObject& object) {
    const QJsonValue current = object.value(QLatin1String("current"));
    const QJsonValue latest = object.value(QLatin1String("latest"));
    // A missing key gives an undefined value, which fails isString() just as a number or null
    // does.
    if (!current.isString() || !latest.isString()) {
        return std::nullopt;
    }
    // An absent or non-boolean flag counts as no update, even when the two versions differ.
    const QJsonValue available = object.value(QLatin1String("update_available"));
    return UpdateInfo{available.isBool() && available.toBool(), current.toString(),
                      latest.toString()};
}

} // namespace

UpdateInfo readUpdateInfo() {
    if (const std::optional<QJsonObject> object =
            JsonFile::readObject(AppState::updateAvailablePath())) {
        if (std::optional<UpdateInfo> info = fromObject(*object)) {
            return *info;
        }
    }
    const QString own = McpRunner::packageVersion();
    return {false, own, own};
}

std::optional<UpdateInfo> parseUpdateJson(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.trimmed().toUtf8());
    if (!document.isObject()) {
        return std::nullopt;
    }
    return fromObject(document.object());
}

std::optional<UpdateProgress> readUpdateProgress() {
    const std::optional<QJsonObject> object = JsonFile::readObject(AppState::updateProgressPath());
    if (!object) {
        return std::nullopt;
    }
    const QJsonValue percent = object->value(QLatin1String("percent"));
    const QJsonValue message = object->value(QLatin1String("message"));
    // Each field falls back by itself: a percent sent as the text "40" becomes 0.0 while a valid
    // message is kept. The range is not checked here; the progress panel clamps it.
    return UpdateProgress{percent.isDouble() ? percent.toDouble() : 0.0,
                          message.isString() ? message.toString() : QStringLiteral("Working…")};
}

} // namespace Updates
