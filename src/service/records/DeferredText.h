#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// A long text of a record, kept as the answer it came in holds it and made a QString when read.
// The long texts are most of a deck's bytes: copied into strings, which take two bytes a
// character, they cost as much again as reading the answer, for cards most of which are never
// shown. Keeping one holds a share of the answer's storage (its own object's), not a copy.
class DeferredText {
public:
    DeferredText() = default;
    // Empty unless value is a JSON string.
    explicit DeferredText(QJsonValue value);

    QString toString() const { return value_.toString(); }
    // None unless it was made from a string.
    std::optional<QString> optional() const;

    bool operator==(const DeferredText& other) const { return toString() == other.toString(); }

private:
    QJsonValue value_;
};
