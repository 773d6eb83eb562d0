#pragma once

#include "Exchange.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

// The one account behind every data endpoint: a deck of moments, onboarding questions, a day's
// Today items and what the service knows. Users' actions change it the way the real service
// would; switches make it misbehave on purpose.
class SampleAccount {
public:
    // Reads every sample file (see SampleData). False, with the reason, when one is unusable.
    bool load(const QString& dataDir, QString* error);
    // Back to the account as loaded, with every switch off.
    void reset();

    // Merges service switches from a POST /__dev/switch body; an error text for an unknown
    // switch or a wrong type, empty on success (then nothing is half-applied).
    QString setSwitches(const QJsonObject& changes);
    QJsonObject switches() const;

    QString email() const;
    QString username() const;

    // The port the service listens on, which the hostile-text sample's image points at.
    void setOwnPort(quint16 port) { ownPort_ = port; }

    // Answers an authorised request under /api/me/ or to /api/capture.
    ServiceReply handle(const ServiceRequest& request);

private:
    struct Switches {
        bool schemaReady = true;
        bool emptyDeck = false;
        bool compiling = false;
        int compilePolls = 2;
        bool anchorFacets = true;
        bool compassProposal = true;
        int slowMs = 0;
        bool onboardingComplete = false;
        // Today answers a day with nothing read and nothing to do.
        bool emptyToday = false;
        bool imessageConnected = true;
        // Every prose text is HostileText's sample.
        bool hostileText = false;
        QJsonObject errors; // "METHOD /route" -> {"status": n, "error": text}
    };
    struct State {
        QJsonObject account;
        QJsonObject moments;
        QJsonObject onboarding;
        QJsonObject today;
        QJsonObject knows;
        QJsonObject provenance;
        QJsonObject syncStatus;
        int onboardingStep = 0;
        int compilePollsLeft = 0;
        // A first compile: this many answers say compiling with no cards yet.
        int firstCompileLeft = 0;
        bool recompiledPending = false;
    };

    ServiceReply route(const ServiceRequest& request, const QString& routeKey,
                       const QString& momentId);

    ServiceReply moments(const ServiceRequest& request);
    ServiceReply readCheck(const QString& id, const QJsonObject& body);
    ServiceReply commit(const QString& id, const QJsonObject& body);
    ServiceReply reply(const QString& id, const QJsonObject& body);
    ServiceReply proposeCompass();
    ServiceReply onboardingStatus() const;
    ServiceReply submitOnboarding(const QJsonObject& body);
    ServiceReply today() const;
    ServiceReply todayUpdate(const QJsonObject& body);
    ServiceReply provenance(const ServiceRequest& request) const;
    ServiceReply syncStatus() const;
    ServiceReply knows() const;
    ServiceReply knowsUpdate(const QJsonObject& body);
    ServiceReply capture(const QJsonObject& body);

    QJsonArray deck() const;
    QJsonObject onboardingObject() const;
    QJsonObject todayPayload() const;
    QJsonObject knowsPayload() const;
    // The payload as the switches let it out: with hostile_text, its prose is the hostile sample.
    QJsonValue shown(const QJsonValue& payload) const;

    State loaded_;
    State state_;
    Switches switches_;
    quint16 ownPort_ = 0;
};
