#include "JsonRead.h"

#include "JsonFile.h"
#include "RecurringStrings.h"

#include <QJsonArray>
#include <cstring>

// A document's own storage, read in place. Qt offers no way to see a member's key or a string's
// text without a copy into a new QString, and on a large deck those copies, of keys that are only
// compared and of values that recur, were most of the time the records took.
#include <QtCore/private/qjson_p.h>

namespace JsonRead {

namespace {

// A string as its document holds it, without a copy: ASCII or UTF-8 bytes, or UTF-16.
struct StoredString {
    enum class Form { Ascii, Utf8, Utf16 };

    const char* data = nullptr;
    qsizetype bytes = 0;
    Form form = Form::Ascii;

    QLatin1StringView latin1() const { return {data, bytes}; }
    QStringView utf16() const {
        return {reinterpret_cast<const char16_t*>(data), bytes / qsizetype(sizeof(char16_t))};
    }
};

// The string at an element of a document, none when the element holds another type.
std::optional<StoredString> storedString(const QCborContainerPrivate* container, qsizetype index) {
    const QtCbor::Element& element = container->elements.at(index);
    if (element.type != QCborValue::String) {
        return std::nullopt;
    }
    const QtCbor::ByteData* bytes = container->byteData(element);
    if (bytes == nullptr) {
        return StoredString{};
    }
    using Form = StoredString::Form;
    const Form form = (element.flags & QtCbor::Element::StringIsUtf16)   ? Form::Utf16
                      : (element.flags & QtCbor::Element::StringIsAscii) ? Form::Ascii
                                                                         : Form::Utf8;
    return StoredString{bytes->byte(), bytes->len, form};
}

// The storage of the object or array holding a member; an object's elements alternate keys and
// values.
const QCborContainerPrivate* storage(QJsonValueConstRef member) {
    return QJsonPrivate::Value::container(member);
}

std::optional<StoredString> storedString(QJsonValueConstRef value) {
    return storedString(storage(value), QJsonPrivate::Value::indexHelper(value));
}

// Whether a key equals an ASCII name. Bytes that are not UTF-16 are compared as they are, which
// is exact against ASCII whether they are ASCII or UTF-8.
bool equalsName(const StoredString& key, const QByteArray& name) {
    if (key.form == StoredString::Form::Utf16) {
        return key.utf16() == QLatin1StringView(name);
    }
    return key.bytes == name.size() && std::memcmp(key.data, name.constData(), key.bytes) == 0;
}

bool equalsKey(const StoredString& stored, QStringView key) {
    switch (stored.form) {
    case StoredString::Form::Ascii:
        return stored.latin1() == key;
    case StoredString::Form::Utf16:
        return stored.utf16() == key;
    case StoredString::Form::Utf8:
        break;
    }
    return QString::fromUtf8(stored.data, stored.bytes) == key;
}

thread_local RecurringStrings recurring;

QString text(const StoredString& stored) {
    switch (stored.form) {
    case StoredString::Form::Ascii:
        return recurring.get(stored.latin1());
    case StoredString::Form::Utf16:
        return stored.utf16().toString();
    case StoredString::Form::Utf8:
        break;
    }
    return QString::fromUtf8(stored.data, stored.bytes);
}

std::optional<StoredString> storedString(const Member& member) {
    return member ? storedString(*member) : std::nullopt;
}

// The member read in place: QJsonObject::value would build a QJsonValue holding a reference on
// the object's storage, which costs more than the lookup on a large deck. A small object's keys
// are compared in turn, the ASCII ones (all the service sends) as Latin-1, cheaper than the
// search's UTF-8 comparison.
Member member(const QJsonObject& object, QStringView key) {
    constexpr qsizetype scanned = 8;
    if (object.size() > scanned) {
        const QJsonObject::const_iterator found = object.constFind(key);
        return found == object.constEnd() ? Member() : Member(*found);
    }
    const auto end = object.constEnd();
    auto value = object.constBegin();
    for (qsizetype index = 0; value != end; index += 2, ++value) {
        const std::optional<StoredString> name = storedString(storage(*value), index);
        if (name && equalsKey(*name, key)) {
            return *value;
        }
    }
    return std::nullopt;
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
    const std::optional<StoredString> stored = storedString(member);
    if (!stored) {
        return std::nullopt;
    }
    return text(*stored);
}

QString string(const QJsonObject& object, QStringView key, const QString& fallback) {
    return string(member(object, key), fallback);
}

QString string(const Member& member, const QString& fallback) {
    const std::optional<StoredString> stored = storedString(member);
    return stored ? text(*stored) : fallback;
}

DeferredText deferredString(const Member& member) {
    return storedString(member) ? DeferredText(*member) : DeferredText();
}

bool isNonEmptyString(const Member& member) {
    const std::optional<StoredString> stored = storedString(member);
    return stored && stored->bytes > 0;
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
        result.append(text(*storedString(element)));
    }
    return result;
}

namespace detail {

void findMembers(const QJsonObject& object, const QByteArray* sorted, const std::size_t* index,
                 std::size_t count, Member* members) {
    auto value = object.constBegin();
    const auto end = object.constEnd();
    if (value == end) {
        return;
    }
    // The keys come sorted, so the names from the one after the last found are tried first, and
    // the earlier ones only when none of those matches.
    const QCborContainerPrivate* container = storage(*value);
    const auto next = [count](std::size_t rank) { return rank + 1 == count ? 0 : rank + 1; };
    std::size_t cursor = 0;
    for (qsizetype key = 0; value != end; key += 2, ++value) {
        const std::optional<StoredString> name = storedString(container, key);
        if (!name) {
            continue;
        }
        std::size_t rank = cursor;
        for (std::size_t tried = 0; tried < count; ++tried, rank = next(rank)) {
            if (equalsName(*name, sorted[rank])) {
                members[index[rank]].emplace(*value);
                cursor = next(rank);
                break;
            }
        }
    }
}

} // namespace detail

} // namespace JsonRead
