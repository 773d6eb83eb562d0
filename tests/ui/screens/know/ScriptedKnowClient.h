#pragma once

#include "KnowClient.h"

#include <QJsonDocument>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A Know client that records every call and holds each completion until the test releases it.
// With `failNow` set, every call fails with that message before it returns, as the real client
// does for "not signed in".
class ScriptedKnowClient final : public KnowClient {
public:
    // One line per call: "fetch", or the action and the body as compact JSON
    // ("forget_belief {\"node_id\":17}"), so numbers appear exactly as they would be sent.
    QStringList calls;
    std::optional<QString> failNow;

    QList<Completion> fetches;
    QList<Completion> updates;

    void fetchKnows(Completion completion) override {
        calls << QStringLiteral("fetch");
        hold(fetches, std::move(completion));
    }
    void updateKnows(const QString& action, const QJsonObject& body,
                     Completion completion) override {
        calls << action + u' ' +
                     QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
        hold(updates, std::move(completion));
    }

    // Answers the pending completion at `at` (the oldest by default) and forgets it.
    static void succeed(QList<Completion>& pending, const KnowsPayload& payload, qsizetype at = 0) {
        pending.takeAt(at)(Result<KnowsPayload, APIError>::success(payload));
    }
    static void fail(QList<Completion>& pending, const QString& message, qsizetype at = 0) {
        pending.takeAt(at)(Result<KnowsPayload, APIError>::failure(APIError{message}));
    }

private:
    void hold(QList<Completion>& pending, Completion completion) {
        if (failNow) {
            completion(Result<KnowsPayload, APIError>::failure(APIError{*failNow}));
            return;
        }
        pending << std::move(completion);
    }
};
