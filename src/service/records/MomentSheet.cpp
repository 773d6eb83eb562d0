/*
 * Reads a moment sheet and its receipts from JSON. Each parse gathers its members in one pass over
 * the object, indexed by the enumeration that matches its key list, and then converts them. The
 * longer texts stay deferred, while the other fields become strings at once.
 */
#include "MomentSheet.h"

#include "JsonRead.h"
#include "RecordId.h"
#include "RecordText.h"

using namespace Qt::StringLiterals;

namespace {

// The members of a receipt and of a sheet, each named once in its keys, in the same order.
namespace ReceiptKey {
// The key list below must follow this order: a swapped pair would still compile and put one
// member's value in another's field. Count stays last, since it sizes both the list and the
// lookup.
enum : std::size_t {
    Kind,
    When,
    From,
    ProofType,
    ProofStrength,
    ClaimSupport,
    Supports,
    Text,
    Count
};
} // namespace ReceiptKey

const JsonRead::Keys<ReceiptKey::Count> receiptKeys({
    u"kind",
    u"when",
    u"from",
    u"proof_type",
    u"proof_strength",
    u"claim_support",
    u"supports",
    u"text",
});

namespace SheetKey {
enum : std::size_t { WhatWeSaw, Read, Lens, Receipts, Meta, Count };
} // namespace SheetKey

const JsonRead::Keys<SheetKey::Count> sheetKeys({
    u"what_we_saw",
    u"read",
    u"lens",
    u"receipts",
    u"meta",
});

} // namespace

MomentReceipt MomentReceipt::parse(const QJsonObject& object) {
    const JsonRead::Members<ReceiptKey::Count> members(object, receiptKeys);
    // Only a missing or non-string kind becomes "text"; an empty string stays empty.
    QString kind = JsonRead::string(members[ReceiptKey::Kind], u"text"_s);
    if (kind == "imessage"_L1) {
        kind = u"iMessage"_s;
    }

    MomentReceipt receipt;
    receipt.id_ = RecordId::fresh();
    receipt.label_ = RecordText::joinNonEmpty({kind, JsonRead::string(members[ReceiptKey::When]),
                                               JsonRead::string(members[ReceiptKey::From])});
    receipt.proofType_ = JsonRead::string(members[ReceiptKey::ProofType]);
    receipt.proofStrength_ = JsonRead::string(members[ReceiptKey::ProofStrength]);
    receipt.claimSupport_ = JsonRead::string(members[ReceiptKey::ClaimSupport]);
    receipt.supports_ = JsonRead::deferredString(members[ReceiptKey::Supports]);
    receipt.text_ = JsonRead::deferredString(members[ReceiptKey::Text]);
    return receipt;
}

MomentSheet MomentSheet::parse(const QJsonObject& object) {
    const JsonRead::Members<SheetKey::Count> members(object, sheetKeys);
    MomentSheet sheet;
    sheet.whatWeSaw_ = JsonRead::deferredString(members[SheetKey::WhatWeSaw]);
    sheet.read_ = JsonRead::deferredString(members[SheetKey::Read]);
    sheet.lens_ = JsonRead::string(members[SheetKey::Lens]);
    // One element that is not an object leaves the sheet without receipts.
    const QList<QJsonObject> receipts = JsonRead::objects(members[SheetKey::Receipts]);
    sheet.receipts_.reserve(receipts.size());
    for (const QJsonObject& receipt : receipts) {
        sheet.receipts_.append(MomentReceipt::parse(receipt));
    }
    // Without a meta object the id is none, but an empty string there still counts as present.
    sheet.traceNodeId_ =
        JsonRead::optionalString(JsonRead::object(members[SheetKey::Meta]), u"trace_node_id");
    return sheet;
}
