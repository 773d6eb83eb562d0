#pragma once

#include "APIError.h"
#include "KnowsPayload.h"
#include "Result.h"

#include <QJsonObject>
#include <QString>
#include <functional>

// The service operations the Know screen uses. Every completion runs on the GUI thread; a failure
// found before anything is sent ("not signed in") completes before the call returns, so callers
// set their busy state first.
class KnowClient {
public:
    using Completion = std::function<void(const Result<KnowsPayload, APIError>&)>;

    virtual ~KnowClient() = default;

    virtual void fetchKnows(Completion completion) = 0;
    // One correction; the service answers with the whole updated payload.
    virtual void updateKnows(const QString& action, const QJsonObject& body,
                             Completion completion) = 0;
};

// The real service, through OrluneAPIClient.
class ServiceKnowClient final : public KnowClient {
public:
    void fetchKnows(Completion completion) override;
    void updateKnows(const QString& action, const QJsonObject& body,
                     Completion completion) override;
};
