#pragma once

#include "ReadClient.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// A Read client that records every call and holds each completion until the test releases it,
// oldest first unless told otherwise. With `failNow` set, every call fails with that message
// before it returns, as the real client does for "not signed in".
class ScriptedReadClient final : public ReadClient {
public:
    // One line per call: "fetch", "refresh", "onboarding", "read <id> <verdict>[ <correction>]",
    // "commit <id> <text>", "reply <id> <body>", "propose", "answer <text>", "skip <text>",
    // "trace <node>".
    QStringList calls;
    std::optional<QString> failNow;

    QList<Completion<Deck>> fetches;
    QList<Completion<ThreadOnboardingStatus>> onboardings;
    QList<Completion<QList<ThreadMoment>>> readChecks;
    QList<Completion<QList<ThreadMoment>>> commits;
    QList<Completion<std::monostate>> replies;
    QList<Completion<QString>> proposals;
    QList<Completion<ThreadOnboardingStatus>> answers;
    QList<Completion<QList<ProvenanceStep>>> traces;

    void fetchMoments(bool refresh, Completion<Deck> completion) override {
        calls << (refresh ? QStringLiteral("refresh") : QStringLiteral("fetch"));
        hold(fetches, std::move(completion));
    }
    void fetchOnboarding(Completion<ThreadOnboardingStatus> completion) override {
        calls << QStringLiteral("onboarding");
        hold(onboardings, std::move(completion));
    }
    void submitOnboarding(const QString& answer, bool skip,
                          Completion<ThreadOnboardingStatus> completion) override {
        calls << (skip ? QStringLiteral("skip ") : QStringLiteral("answer ")) + answer;
        hold(answers, std::move(completion));
    }
    void fetchProvenance(const QString& nodeId,
                         Completion<QList<ProvenanceStep>> completion) override {
        calls << QStringLiteral("trace ") + nodeId;
        hold(traces, std::move(completion));
    }
    void readCheck(const QString& momentId, const QString& verdict,
                   const std::optional<QString>& correction,
                   Completion<QList<ThreadMoment>> completion) override {
        calls << QStringLiteral("read ") + momentId + u' ' + verdict +
                     (correction ? u' ' + *correction : QString());
        hold(readChecks, std::move(completion));
    }
    void commit(const QString& momentId, const QString& text,
                Completion<QList<ThreadMoment>> completion) override {
        calls << QStringLiteral("commit ") + momentId + u' ' + text;
        hold(commits, std::move(completion));
    }
    void reply(const QString& momentId, const QString& body,
               Completion<std::monostate> completion) override {
        calls << QStringLiteral("reply ") + momentId + u' ' + body;
        hold(replies, std::move(completion));
    }
    void proposeCompass(Completion<QString> completion) override {
        calls << QStringLiteral("propose");
        hold(proposals, std::move(completion));
    }

    // Answers the pending completion at `at` (the oldest by default) and forgets it.
    template <typename T>
    static void succeed(QList<Completion<T>>& pending, T value, qsizetype at = 0) {
        pending.takeAt(at)(Result<T, APIError>::success(std::move(value)));
    }
    template <typename T>
    static void fail(QList<Completion<T>>& pending, const QString& message, qsizetype at = 0) {
        pending.takeAt(at)(Result<T, APIError>::failure(APIError{message}));
    }

    qsizetype pendingCount() const {
        return fetches.size() + onboardings.size() + readChecks.size() + commits.size() +
               replies.size() + proposals.size() + answers.size() + traces.size();
    }

private:
    template <typename T> void hold(QList<Completion<T>>& pending, Completion<T> completion) {
        if (failNow) {
            completion(Result<T, APIError>::failure(APIError{*failNow}));
            return;
        }
        pending << std::move(completion);
    }
};
