/*
 * Passes both Connect calls straight to OrluneAPIClient, handing over each completion and keeping
 * no state.
 */
#include "ConnectClient.h"
#include "OrluneAPIClient.h"

void ServiceConnectClient::fetchSyncStatus(Completion<SyncStatus> completion) {
    OrluneAPIClient::fetchSyncStatus(std::move(completion));
}

void ServiceConnectClient::fetchToday(Completion<TodayPayload> completion) {
    OrluneAPIClient::fetchToday(std::move(completion));
}
