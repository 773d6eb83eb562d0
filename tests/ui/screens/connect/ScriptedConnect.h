#pragma once

#include "ConnectClient.h"
#include "ConnectProbe.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>

// A probe whose facts the test sets. Fact reads answer at once unless `holdFacts` is set; then
// they wait in `pendingFacts` with the facts of the moment they were asked. Installs always wait
// for the test to finish them.
class ScriptedConnectProbe final : public ConnectProbe {
public:
    bool session = false;
    ConnectFacts facts;
    bool holdFacts = false;
    int factReads = 0;
    QList<std::function<void()>> pendingFacts;

    struct Install {
        ConnectInstall what;
        QPointer<QObject> owner;
        std::function<void(const InstallOutcome&)> done;
    };
    QList<Install> installs;
    // The interval a background sync install reports.
    int intervalHours = 4;

    bool signedIn() override { return session; }

    void readFacts(QObject* owner, std::function<void(const ConnectFacts&)> done) override {
        ++factReads;
        pendingFacts << [owner = QPointer<QObject>(owner), done = std::move(done), now = facts] {
            if (owner) {
                done(now);
            }
        };
        if (!holdFacts) {
            answerFacts();
        }
    }

    void install(QObject* owner, ConnectInstall what,
                 std::function<void(const InstallOutcome&)> done) override {
        installs << Install{what, owner, std::move(done)};
    }

    void answerFacts() {
        while (!pendingFacts.isEmpty()) {
            pendingFacts.takeFirst()();
        }
    }

    // Ends the oldest install run.
    void finishInstall(bool ok, bool installed, const QString& output = {}) {
        const Install run = installs.takeFirst();
        if (run.owner) {
            run.done(
                {{ok, ok ? output : QString(), ok ? QString() : output}, installed, intervalHours});
        }
    }
};

// A client that holds every completion until the test answers it.
class ScriptedConnectClient final : public ConnectClient {
public:
    QStringList calls;
    QList<Completion<SyncStatus>> syncStatuses;
    QList<Completion<TodayPayload>> todays;

    void fetchSyncStatus(Completion<SyncStatus> completion) override {
        calls << QStringLiteral("sync-status");
        syncStatuses << std::move(completion);
    }
    void fetchToday(Completion<TodayPayload> completion) override {
        calls << QStringLiteral("today");
        todays << std::move(completion);
    }

    void answerSync(const QString& line, bool connected) {
        syncStatuses.takeFirst()(Result<SyncStatus, APIError>::success({line, connected}));
    }
    void failSync(const QString& message = QStringLiteral("not signed in")) {
        syncStatuses.takeFirst()(Result<SyncStatus, APIError>::failure({message}));
    }
    // A payload with a frog or not and `supports` supporting items.
    void answerToday(bool frog, int supports) {
        todays.takeFirst()(Result<TodayPayload, APIError>::success(today(frog, supports)));
    }
    void failToday(const QString& message = QStringLiteral("not signed in")) {
        todays.takeFirst()(Result<TodayPayload, APIError>::failure({message}));
    }

    static TodayPayload today(bool frog, int supports) {
        using namespace Qt::StringLiterals;
        QJsonObject payload;
        if (frog) {
            payload.insert(u"frog"_s, QJsonObject{{u"id"_s, u"f"_s}, {u"label"_s, u"the frog"_s}});
        }
        QJsonArray items;
        for (int i = 0; i < supports; ++i) {
            items.append(QJsonObject{{u"id"_s, QString::number(i)}, {u"label"_s, u"a support"_s}});
        }
        payload.insert(u"supports"_s, items);
        return TodayPayload::parse(payload);
    }
};
