#include "MomentSheet.h"

#include "JsonRead.h"
#include "RecordText.h"

using namespace Qt::StringLiterals;

MomentReceipt MomentReceipt::parse(const QJsonObject& object) {
    QString kind = JsonRead::string(object, u"kind", u"text"_s);
    if (kind == "imessage"_L1) {
        kind = u"iMessage"_s;
    }

    MomentReceipt receipt;
    receipt.id_ = QUuid::createUuid();
    receipt.label_ = RecordText::joinNonEmpty(
        {kind, JsonRead::string(object, u"when"), JsonRead::string(object, u"from")});
    receipt.proofType_ = JsonRead::string(object, u"proof_type");
    receipt.proofStrength_ = JsonRead::string(object, u"proof_strength");
    receipt.claimSupport_ = JsonRead::string(object, u"claim_support");
    receipt.supports_ = JsonRead::string(object, u"supports");
    receipt.text_ = JsonRead::string(object, u"text");
    return receipt;
}

MomentSheet MomentSheet::parse(const QJsonObject& object) {
    MomentSheet sheet;
    sheet.whatWeSaw_ = JsonRead::string(object, u"what_we_saw");
    sheet.read_ = JsonRead::string(object, u"read");
    sheet.lens_ = JsonRead::string(object, u"lens");
    const QList<QJsonObject> receipts = JsonRead::objects(object, u"receipts");
    sheet.receipts_.reserve(receipts.size());
    for (const QJsonObject& receipt : receipts) {
        sheet.receipts_.append(MomentReceipt::parse(receipt));
    }
    sheet.traceNodeId_ =
        JsonRead::optionalString(JsonRead::object(object, u"meta"), u"trace_node_id");
    return sheet;
}
