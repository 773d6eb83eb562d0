#pragma once

#include "DeferredText.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// One receipt behind a moment: a piece of the user's data quoted as evidence.
class MomentReceipt {
public:
    // Every element of a sheet's "receipts" yields one receipt.
    static MomentReceipt parse(const QJsonObject& object);

    // Fresh at every parse, so the same receipt fetched twice compares as new.
    const QUuid& id() const { return id_; }
    // Kind, when and from, the empty ones left out, joined with " · ".
    const QString& label() const { return label_; }
    const QString& proofType() const { return proofType_; }
    const QString& proofStrength() const { return proofStrength_; }
    const QString& claimSupport() const { return claimSupport_; }
    QString supports() const { return supports_.toString(); }
    QString text() const { return text_.toString(); }

    bool operator==(const MomentReceipt&) const = default;

private:
    MomentReceipt() = default;

    QUuid id_;
    QString label_;
    QString proofType_;
    QString proofStrength_;
    QString claimSupport_;
    DeferredText supports_;
    DeferredText text_;
};

// The detail sheet of a moment. The default sheet is the one read from an empty object.
class MomentSheet {
public:
    MomentSheet() = default;
    static MomentSheet parse(const QJsonObject& object);

    QString whatWeSaw() const { return whatWeSaw_.toString(); }
    QString read() const { return read_.toString(); }
    const QString& lens() const { return lens_; }
    const QList<MomentReceipt>& receipts() const { return receipts_; }
    // From the sheet's "meta" object; the key of the moment's provenance trace.
    const std::optional<QString>& traceNodeId() const { return traceNodeId_; }

    bool operator==(const MomentSheet&) const = default;

private:
    DeferredText whatWeSaw_;
    DeferredText read_;
    QString lens_;
    QList<MomentReceipt> receipts_;
    std::optional<QString> traceNodeId_;
};
