#pragma once

#include "APIError.h"
#include "OrluneAPIClient.h"
#include "ProvenanceStep.h"
#include "Result.h"
#include "ThreadMoment.h"
#include "ThreadOnboardingStatus.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <variant>

// The service operations the Read screen uses. Every completion runs on the GUI thread; a failure
// found before anything is sent ("not signed in") completes before the call returns, so callers
// set their busy state first.
class ReadClient {
public:
    template <typename T> using Completion = std::function<void(const Result<T, APIError>&)>;
    using Deck = OrluneAPIClient::MomentDeck;

    virtual ~ReadClient() = default;

    virtual void fetchMoments(bool refresh, Completion<Deck> completion) = 0;
    virtual void fetchOnboarding(Completion<ThreadOnboardingStatus> completion) = 0;
    // The answer goes as given; `skip` asks for the next question without one.
    virtual void submitOnboarding(const QString& answer, bool skip,
                                  Completion<ThreadOnboardingStatus> completion) = 0;
    virtual void fetchProvenance(const QString& nodeId,
                                 Completion<QList<ProvenanceStep>> completion) = 0;
    // Both answer with the whole updated deck.
    virtual void readCheck(const QString& momentId, const QString& verdict,
                           const std::optional<QString>& correction,
                           Completion<QList<ThreadMoment>> completion) = 0;
    virtual void commit(const QString& momentId, const QString& text,
                        Completion<QList<ThreadMoment>> completion) = 0;
    virtual void reply(const QString& momentId, const QString& body,
                       Completion<std::monostate> completion) = 0;
    // Fails with "not_enough_signal" when the service has no proposal.
    virtual void proposeCompass(Completion<QString> completion) = 0;
};

// The real service, through OrluneAPIClient.
class ServiceReadClient final : public ReadClient {
public:
    void fetchMoments(bool refresh, Completion<Deck> completion) override;
    void fetchOnboarding(Completion<ThreadOnboardingStatus> completion) override;
    void submitOnboarding(const QString& answer, bool skip,
                          Completion<ThreadOnboardingStatus> completion) override;
    void fetchProvenance(const QString& nodeId,
                         Completion<QList<ProvenanceStep>> completion) override;
    void readCheck(const QString& momentId, const QString& verdict,
                   const std::optional<QString>& correction,
                   Completion<QList<ThreadMoment>> completion) override;
    void commit(const QString& momentId, const QString& text,
                Completion<QList<ThreadMoment>> completion) override;
    void reply(const QString& momentId, const QString& body,
               Completion<std::monostate> completion) override;
    void proposeCompass(Completion<QString> completion) override;
};
