#include "JsonRead.h"

#include "JsonFile.h"

#include <QJsonArray>

namespace JsonRead {

namespace {

// The member read in place: QJsonObject::value would build a QJsonValue holding a reference on
// the object's storage, which costs more than the lookup on a large deck.
Member member(const QJsonObject& object, QStringView key) {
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

QJsonArray array(const Member& member) {
    return member && member->isArray() ? member->toArray() : QJsonArray();
}

} // namespace

std::optional<QString> optionalString(const QJsonObject& object, QStringView key) {
    return optionalString(member(object, key));
}

std::optional<QString> optionalString(const Member& member) {
    if (!member || !member->isString()) {
        return std::nullopt;
    }
    return member->toString();
}

QString string(const QJsonObject& object, QStringView key, const QString& fallback) {
    return string(member(object, key), fallback);
}

QString string(const Member& member, const QString& fallback) {
    // toString answers the fallback for any other type, without a separate look at the type.
    return member ? member->toString(fallback) : fallback;
}

std::optional<qint64> optionalInteger(const QJsonValue& value) {
    return JsonFile::integralValue(value);
}

std::optional<qint64> optionalInteger(const QJsonObject& object, QStringView key) {
    const Member value = member(object, key);
    if (!value || !value->isDouble()) {
        return std::nullopt;
    }
    return JsonFile::integralValue(*value);
}

qint64 integer(const QJsonObject& object, QStringView key, qint64 fallback) {
    return optionalInteger(object, key).value_or(fallback);
}

qint64 integer(const Member& member, qint64 fallback) {
    if (!member || !member->isDouble()) {
        return fallback;
    }
    return JsonFile::integralValue(*member).value_or(fallback);
}

bool boolean(const QJsonObject& object, QStringView key, bool fallback) {
    return boolean(member(object, key), fallback);
}

bool boolean(const Member& member, bool fallback) {
    return member && member->isBool() ? member->toBool() : fallback;
}

std::optional<QJsonObject> optionalObject(const QJsonObject& object, QStringView key) {
    return optionalObject(member(object, key));
}

std::optional<QJsonObject> optionalObject(const Member& member) {
    if (!member || !member->isObject()) {
        return std::nullopt;
    }
    return member->toObject();
}

QJsonObject object(const QJsonObject& object, QStringView key) {
    return JsonRead::object(member(object, key));
}

QJsonObject object(const Member& member) {
    return member && member->isObject() ? member->toObject() : QJsonObject();
}

QList<QJsonObject> objects(const QJsonObject& object, QStringView key) {
    return objects(member(object, key));
}

QList<QJsonObject> objects(const Member& member) {
    const QJsonArray elements = array(member);
    QList<QJsonObject> result;
    if (!allElements(elements, QJsonValue::Object)) {
        return result;
    }
    result.reserve(elements.size());
    for (const auto element : elements) {
        result.append(element.toObject());
    }
    return result;
}

QStringList strings(const QJsonObject& object, QStringView key) {
    return strings(member(object, key));
}

QStringList strings(const Member& member) {
    const QJsonArray elements = array(member);
    QStringList result;
    if (!allElements(elements, QJsonValue::String)) {
        return result;
    }
    result.reserve(elements.size());
    for (const auto element : elements) {
        result.append(element.toString());
    }
    return result;
}

} // namespace JsonRead
