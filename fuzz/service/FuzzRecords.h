#pragma once

#include "KnowsPayload.h"
#include "MomentSheet.h"
#include "ProvenanceStep.h"
#include "ThreadMoment.h"
#include "ThreadOnboardingStatus.h"
#include "TodayPayload.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>
#include <cstdlib>

// Shared by the record fuzzers: the input as a service answer, and a walk over every field and
// derived value of a record, checking the rules each record promises its screens.
namespace FuzzRecords {

// The answer object of the bytes; anything that is not a JSON object reads as an empty one, as
// the service client treats it.
inline QJsonObject answer(const uint8_t* data, size_t size) {
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return document.object();
}

inline void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Reads every character so a dangling or corrupt string shows up under the sanitizers.
inline void touch(const QString& text) {
    volatile char16_t sink = 0;
    for (const QChar c : text) {
        sink = sink ^ c.unicode();
    }
}

inline void touch(const std::optional<QString>& text) {
    if (text) {
        touch(*text);
    }
}

inline void touch(const MomentSheet& sheet) {
    touch(sheet.whatWeSaw());
    touch(sheet.read());
    touch(sheet.lens());
    touch(sheet.traceNodeId());
    for (const MomentReceipt& receipt : sheet.receipts()) {
        require(!receipt.id().isNull());
        for (const QString& text : {receipt.label(), receipt.proofType(), receipt.proofStrength(),
                                    receipt.claimSupport(), receipt.supports(), receipt.text()}) {
            touch(text);
        }
    }
}

inline void touch(const ThreadMoment& moment) {
    for (const QString& text :
         {moment.id(), moment.kind(), moment.chip(), moment.heading(), moment.body(),
          moment.threadType(), moment.cardRole(), moment.votePrompt(), moment.advanceHint()}) {
        touch(text);
    }
    for (const std::optional<QString>& text :
         {moment.userVote(), moment.voteFeedback(), moment.alignment(), moment.readPrompt(),
          moment.readVerdict(), moment.readFeedback(), moment.readSharpness(), moment.compassHint(),
          moment.commitPrompt(), moment.commitmentText(), moment.commitmentRecall()}) {
        touch(text);
    }
    if (const auto& face = moment.frictionFace()) {
        touch(face->inferred());
        touch(face->felt());
    }
    if (const auto& drift = moment.compassDrift()) {
        require(drift->total() > 0);
        touch(drift->streakDirection());
        touch(drift->summary());
        for (const QString& mark : drift->marks()) {
            touch(mark);
        }
    }
    if (const auto& convergence = moment.convergence()) {
        require(!convergence->summary().isEmpty());
        touch(convergence->direction());
    }
    for (const FacetConvergence& facet : moment.facetConvergence()) {
        require(!facet.summary().isEmpty());
        touch(facet.facet());
        touch(facet.streakDir());
        touch(facet.direction());
        facet.isAway();
    }
    // Chip and heading are used only when non-empty, so a card always has a name.
    require(!moment.label().isEmpty());
    touch(moment.label());
    require(!(moment.canReply() && moment.canVote()));
    touch(moment.sheet());
}

inline void touch(const TodayItem& item) {
    require(!item.label().isEmpty());
    for (const QString& text :
         {item.id(), item.label(), item.why(), item.source(), item.sourceLabel(), item.role(),
          item.receipt().source(), item.receipt().reason(), item.receipt().excerpt()}) {
        touch(text);
    }
}

inline void touch(const TodayPayload& payload) {
    touch(payload.declared());
    if (payload.frog()) {
        touch(*payload.frog());
    }
    for (const TodayItem& item : payload.supports()) {
        touch(item);
    }
    touch(payload.headline());
    touch(payload.summary());
    touch(payload.statsLine());
}

inline void touch(const KnowsPayload& payload) {
    touch(payload.intent());
    for (const QString& label : payload.fadeLabels()) {
        touch(label);
    }
    for (const BeliefItem& belief : payload.beliefs()) {
        for (const QString& text :
             {belief.type(), belief.label(), belief.excerpt(), belief.source()}) {
            touch(text);
        }
    }
    for (const VetoItem& veto : payload.vetoes()) {
        require(!veto.id().isNull());
        for (const QString& text : {veto.label(), veto.action(), veto.source(), veto.at()}) {
            touch(text);
        }
    }
}

} // namespace FuzzRecords
