#pragma once

#include "DeferredText.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <algorithm>
#include <array>
#include <cstddef>
#include <numeric>
#include <optional>

// Lenient reading of the service's answers. A member of the wrong JSON type counts as missing,
// and so does an array with a single element of the wrong type: such an array is dropped as a
// whole, never filtered element by element.
namespace JsonRead {

// A member read in place, none when missing. It refers to the object it was read from, which
// must outlive it.
using Member = std::optional<QJsonValueConstRef>;

// The member if it is a JSON string (an empty string included).
std::optional<QString> optionalString(const QJsonObject& object, QStringView key);
std::optional<QString> optionalString(const Member& member);
QString string(const QJsonObject& object, QStringView key, const QString& fallback = {});
QString string(const Member& member, const QString& fallback = {});
// The member's text, made a string only when read; empty unless the member is a string.
DeferredText deferredString(const Member& member);
// Whether the member is a string of one character or more, told without copying it.
bool isNonEmptyString(const Member& member);

// A JSON number with an integral value within 64 bits.
std::optional<qint64> optionalInteger(const QJsonValue& value);
std::optional<qint64> optionalInteger(const QJsonObject& object, QStringView key);
qint64 integer(const QJsonObject& object, QStringView key, qint64 fallback = 0);
qint64 integer(const Member& member, qint64 fallback = 0);

// JSON true or false only.
bool boolean(const QJsonObject& object, QStringView key, bool fallback = false);
bool boolean(const Member& member, bool fallback = false);

std::optional<QJsonObject> optionalObject(const QJsonObject& object, QStringView key);
std::optional<QJsonObject> optionalObject(const Member& member);
// The member if it is an object, else an empty object.
QJsonObject object(const QJsonObject& object, QStringView key);
QJsonObject object(const Member& member);

// Empty unless the member is an array of objects only (or of strings only).
QList<QJsonObject> objects(const QJsonObject& object, QStringView key);
QList<QJsonObject> objects(const Member& member);
QStringList strings(const QJsonObject& object, QStringView key);
QStringList strings(const Member& member);

namespace detail {
// Sets members[index[rank]] for each member of object whose key equals sorted[rank]; see Members.
void findMembers(const QJsonObject& object, const QByteArray* sorted, const std::size_t* index,
                 std::size_t count, Member* members);
} // namespace detail

template <std::size_t Count> class Members;

// The names of the members a record reads, listed in the order of the record's enumeration of
// them, so that Members can be indexed by that enumeration. The names are ASCII, and are kept
// sorted the way QJsonObject sorts its keys.
template <std::size_t Count> class Keys {
public:
    explicit Keys(const std::array<QStringView, Count>& names) {
        std::array<std::size_t, Count> order;
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(),
                  [&names](std::size_t a, std::size_t b) { return less(names[a], names[b]); });
        for (std::size_t rank = 0; rank < Count; ++rank) {
            index_[rank] = order[rank];
            sorted_[rank] = names[order[rank]].toLatin1();
        }
    }

private:
    friend class Members<Count>;

    // By UTF-16 code unit, the order QJsonObject keeps its keys in.
    static bool less(QStringView a, QStringView b) {
        return std::lexicographical_compare(a.utf16(), a.utf16() + a.size(), b.utf16(),
                                            b.utf16() + b.size());
    }

    std::array<QByteArray, Count> sorted_;
    std::array<std::size_t, Count> index_{};
};

// The members of an object that a record reads, found in one pass over the object. Looking each
// one up instead costs a binary search over the object's keys per member, which dominates
// reading a large deck. An object holds each key once, so the pass and a lookup agree.
template <std::size_t Count> class Members {
public:
    Members(const QJsonObject& object, const Keys<Count>& keys) {
        detail::findMembers(object, keys.sorted_.data(), keys.index_.data(), Count,
                            members_.data());
    }

    const Member& operator[](std::size_t index) const { return members_[index]; }

private:
    std::array<Member, Count> members_;
};

} // namespace JsonRead
