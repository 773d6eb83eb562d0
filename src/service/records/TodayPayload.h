#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Why an item was surfaced, as the item's receipt sheet shows it.
class TodayReceipt {
public:
    const QString& source() const { return source_; }
    const QString& reason() const { return reason_; }
    const QString& excerpt() const { return excerpt_; }

    bool operator==(const TodayReceipt&) const = default;

private:
    friend class TodayItem;
    TodayReceipt() = default;

    QString source_;
    QString reason_;
    QString excerpt_;
};

// One item on the Today screen; told apart by its id.
class TodayItem {
public:
    // None when "label" is missing or empty.
    static std::optional<TodayItem> parse(const QJsonObject& object);

    // "id", else the label.
    const QString& id() const { return id_; }
    const QString& label() const { return label_; }
    // "why", else "source_label".
    const QString& why() const { return why_; }
    const QString& source() const { return source_; }
    const QString& sourceLabel() const { return sourceLabel_; }
    const QString& role() const { return role_; }
    const TodayReceipt& receipt() const { return receipt_; }

    bool operator==(const TodayItem&) const = default;

private:
    TodayItem() = default;

    QString id_;
    QString label_;
    QString why_;
    QString source_;
    QString sourceLabel_;
    QString role_;
    TodayReceipt receipt_;
};

// The whole Today screen. The default payload is the one read from an empty object.
class TodayPayload {
public:
    TodayPayload() = default;
    static TodayPayload parse(const QJsonObject& object);

    const std::optional<QString>& declared() const { return declared_; }
    const std::optional<TodayItem>& frog() const { return frog_; }
    const QList<TodayItem>& supports() const { return supports_; }
    qint64 readCount() const { return readCount_; }
    qint64 surfaced() const { return surfaced_; }
    qint64 suppressed() const { return suppressed_; }
    bool morningText() const { return morningText_; }
    bool intentOnly() const { return intentOnly_; }
    bool sparse() const { return sparse_; }
    bool done() const { return done_; }

    // The screen's sentences from the counts, shown unchanged.
    QString headline() const;
    std::optional<QString> summary() const;
    QString statsLine() const;

    bool operator==(const TodayPayload&) const = default;

private:
    std::optional<QString> declared_;
    std::optional<TodayItem> frog_;
    QList<TodayItem> supports_;
    qint64 readCount_ = 0;
    qint64 surfaced_ = 0;
    qint64 suppressed_ = 0;
    bool morningText_ = false;
    bool intentOnly_ = false;
    bool sparse_ = false;
    bool done_ = false;
};
