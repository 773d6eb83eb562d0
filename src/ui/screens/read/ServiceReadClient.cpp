#include "ReadClient.h"

void ServiceReadClient::fetchMoments(bool refresh, Completion<Deck> completion) {
    OrluneAPIClient::fetchMoments(refresh, std::move(completion));
}

void ServiceReadClient::fetchOnboarding(Completion<ThreadOnboardingStatus> completion) {
    OrluneAPIClient::fetchOnboarding(std::move(completion));
}

void ServiceReadClient::submitOnboarding(const QString& answer, bool skip,
                                         Completion<ThreadOnboardingStatus> completion) {
    OrluneAPIClient::submitOnboarding(answer, skip, std::move(completion));
}

void ServiceReadClient::fetchProvenance(const QString& nodeId,
                                        Completion<QList<ProvenanceStep>> completion) {
    OrluneAPIClient::fetchProvenance(nodeId, std::move(completion));
}

void ServiceReadClient::readCheck(const QString& momentId, const QString& verdict,
                                  const std::optional<QString>& correction,
                                  Completion<QList<ThreadMoment>> completion) {
    OrluneAPIClient::readCheck(momentId, verdict, correction, std::move(completion));
}

void ServiceReadClient::commit(const QString& momentId, const QString& text,
                               Completion<QList<ThreadMoment>> completion) {
    OrluneAPIClient::commit(momentId, text, std::move(completion));
}

void ServiceReadClient::reply(const QString& momentId, const QString& body,
                              Completion<std::monostate> completion) {
    OrluneAPIClient::reply(momentId, body, std::move(completion));
}

void ServiceReadClient::proposeCompass(Completion<QString> completion) {
    OrluneAPIClient::proposeCompass(std::move(completion));
}
