#include "JsonRead.h"

#include "JsonFile.h"

#include <QJsonArray>

namespace JsonRead {

namespace {

// The member read in place, none when missing: QJsonObject::value would build a QJsonValue
// holding a reference on the object's storage, which costs more than the lookup on a large deck.
std::optional<QJsonValueConstRef> member(const QJsonObject& object, QStringView key) {
    const QJsonObject::const_iterator found = object.constFind(key);
    if (found == object.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

// Every element has the wanted type; an empty array qualifies.
bool allElements(const QJsonArray& array, QJsonValue::Type type) {
    for (const auto element : array) {
        if (element.type() != type) {
            return false;
        }
    }
    return true;
}

QJsonArray arrayMember(const QJsonObject& object, QStringView key) {
    const std::optional<QJsonValueConstRef> value = member(object, key);
    return value && value->isArray() ? value->toArray() : QJsonArray();
}

} // namespace

std::optional<QString> optionalString(const QJsonObject& object, QStringView key) {
    const std::optional<QJsonValueConstRef> value = member(object, key);
    if (!value || !value->isString()) {
        return std::nullopt;
    }
    return value->toString();
}

QString string(const QJsonObject& object, QStringView key, const QString& fallback) {
    return optionalString(object, key).value_or(fallback);
}

std::optional<qint64> optionalInteger(const QJsonValue& value) {
    return JsonFile::integralValue(value);
}

std::optional<qint64> optionalInteger(const QJsonObject& object, QStringView key) {
    const std::optional<QJsonValueConstRef> value = member(object, key);
    if (!value || !value->isDouble()) {
        return std::nullopt;
    }
    return JsonFile::integralValue(*value);
}

qint64 integer(const QJsonObject& object, QStringView key, qint64 fallback) {
    return optionalInteger(object, key).value_or(fallback);
}

bool boolean(const QJsonObject& object, QStringView key, bool fallback) {
    const std::optional<QJsonValueConstRef> value = member(object, key);
    return value && value->isBool() ? value->toBool() : fallback;
}

std::optional<QJsonObject> optionalObject(const QJsonObject& object, QStringView key) {
    const std::optional<QJsonValueConstRef> value = member(object, key);
    if (!value || !value->isObject()) {
        return std::nullopt;
    }
    return value->toObject();
}

QJsonObject object(const QJsonObject& object, QStringView key) {
    return optionalObject(object, key).value_or(QJsonObject());
}

QList<QJsonObject> objects(const QJsonObject& object, QStringView key) {
    const QJsonArray array = arrayMember(object, key);
    QList<QJsonObject> result;
    if (!allElements(array, QJsonValue::Object)) {
        return result;
    }
    result.reserve(array.size());
    for (const auto element : array) {
        result.append(element.toObject());
    }
    return result;
}

QStringList strings(const QJsonObject& object, QStringView key) {
    const QJsonArray array = arrayMember(object, key);
    QStringList result;
    if (!allElements(array, QJsonValue::String)) {
        return result;
    }
    result.reserve(array.size());
    for (const auto element : array) {
        result.append(element.toString());
    }
    return result;
}

} // namespace JsonRead
