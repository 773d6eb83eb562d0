#pragma once

#include "APIError.h"
#include "Result.h"
#include "SyncStatusLine.h"
#include "TodayPayload.h"

#include <functional>

// The two service calls the Connect sheet makes. Completions run on the GUI thread, possibly
// before the call returns (a failure found before anything is sent).
class ConnectClient {
public:
    template <typename T> using Completion = std::function<void(const Result<T, APIError>&)>;

    virtual ~ConnectClient() = default;

    virtual void fetchSyncStatus(Completion<SyncStatus> completion) = 0;
    virtual void fetchToday(Completion<TodayPayload> completion) = 0;
};

// The real service, through OrluneAPIClient.
class ServiceConnectClient final : public ConnectClient {
public:
    void fetchSyncStatus(Completion<SyncStatus> completion) override;
    void fetchToday(Completion<TodayPayload> completion) override;
};
