/*
 * Forwards the Know screen's fetch and update requests unchanged to OrluneAPIClient, handing the
 * completion over by move.
 */
#include "KnowClient.h"
#include "OrluneAPIClient.h"

void ServiceKnowClient::fetchKnows(Completion completion) {
    OrluneAPIClient::fetchKnows(std::move(completion));
}

void ServiceKnowClient::updateKnows(const QString& action, const QJsonObject& body,
                                    Completion completion) {
    OrluneAPIClient::updateKnows(action, body, std::move(completion));
}
