/*
 * Exercises the client's endpoint functions against a running DevService and checks both the
 * request each one sends and what its completion receives. A table of endpoints pairs each call
 * with the request it should produce and the text its answer should give, and the data-driven
 * tests walk that table or look rows up by name. Typed results are first reduced to one line of
 * text, so one Await type and one comparison serve all the record types. Before each row the
 * secret store, the service origin and the account are set up in that order, and afterwards the
 * service is reset and the store detached before it is destroyed.
 */
#include "Await.h"
#include "DevService.h"
#include "JsonFixture.h"
#include "MemorySecretStore.h"
#include "OrluneAPIClient.h"
#include "OrluneAuthStore.h"
#include "ServiceOrigin.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QtTest>
#include <array>

using namespace Qt::StringLiterals;
using namespace OrluneAPIClient;

namespace {

// What a completion received: the failure's message, or a short description of the record.
struct Delivered {
    bool ok = false;
    // An empty text can belong to a success, as with reply, so a test has to look at ok as well.
    QString text;
};
using Report = std::function<void(const Delivered&)>;

// The descriptions name what the endpoints choose between (which member, which defaults), not
// every field of a record: the records' own tests cover those.
QString describe(const QList<ThreadMoment>& moments) {
    // A moment that was read and committed to gives "[w1+read+commit]", and an empty list gives
    // "[]".
    QStringList tokens;
    for (const ThreadMoment& moment : moments) {
        tokens << moment.id() + (moment.readChecked() ? u"+read"_s : QString()) +
                      (moment.commitmentText() ? u"+commit"_s : QString());
    }
    return u'[' + tokens.join(u',') + u']';
}

// The flags follow the closing bracket, each with a leading space. refreshPollsUntilRecompiled
// cuts the text at "] " to get at them, so that separator has to stay.
QString describe(const MomentDeck& deck) {
    return describe(deck.moments) + (deck.recompiled ? u" recompiled"_s : QString()) +
           (deck.compiling ? u" compiling"_s : QString());
}

// Lets endpoints that deliver plain text go through the same reporting template as the records.
QString describe(const QString& text) {
    return text;
}

QString describe(const SyncStatus& status) {
    return status.line + (status.connected ? u" [connected]"_s : QString());
}

// For endpoints that deliver no record: the empty text leaves ok as the whole outcome.
QString describe(std::monostate) {
    return {};
}

// Step 1 of 3 with the question "q?" reads "open 1/3 q?". An empty question is dropped together
// with its space, which gives "complete 0/0" for an empty answer.
QString describe(const ThreadOnboardingStatus& status) {
    return (status.complete() ? u"complete "_s : u"open "_s) + QString::number(status.progress()) +
           u'/' + QString::number(status.total()) +
           (status.question().isEmpty() ? QString() : u' ' + status.question());
}

// A missing frog is written as "-", so its absence shows in a comparison instead of looking like
// an empty id.
QString describe(const TodayPayload& today) {
    QStringList supports;
    for (const TodayItem& item : today.supports()) {
        supports << item.id();
    }
    return u"frog="_s + (today.frog() ? today.frog()->id() : u"-"_s) + u" supports="_s +
           supports.join(u',') + u" morning="_s + (today.morningText() ? u'1' : u'0');
}

// The count comes first so that no steps ("0 steps: ") can be told from one step with an empty
// excerpt ("1 steps: ").
QString describe(const QList<ProvenanceStep>& steps) {
    QStringList excerpts;
    for (const ProvenanceStep& step : steps) {
        excerpts << step.excerpt();
    }
    return QString::number(steps.size()) + u" steps: "_s + excerpts.join(u"; "_s);
}

QString describe(const KnowsPayload& knows) {
    QStringList beliefs;
    for (const BeliefItem& belief : knows.beliefs()) {
        // Printing the id in full exposes lost precision: the sample's 9007199254740993 is 2^53 +
        // 1, and a detour through a double would turn it into 9007199254740992.
        beliefs << QString::number(belief.id());
    }
    return u"intent="_s + knows.intent().value_or(u"-"_s) + u" beliefs="_s + beliefs.join(u',');
}

// Turns an untyped Report into the completion an endpoint expects. T appears in no parameter, so
// callers have to name it. The report is captured by value because the completion can run after
// the caller has returned. An overload of describe for a further type belongs above this template,
// since the overloads in this unnamed namespace are found by ordinary lookup from here.
template <typename T> Completion<T> reporting(Report report) {
    return [report](const Result<T, APIError>& result) {
        report(result.ok() ? Delivered{true, describe(result.value())}
                           : Delivered{false, result.error().message});
    };
}

// The three actions on one moment: a read check, a commitment and a reply.
std::array<std::function<void(Report)>, 3> momentActions(const QString& id) {
    // The order is relied on: momentIdsStayOneSegment matches the recorded requests by index
    // against read, commit and reply. Each closure keeps its own copy of the id.
    return {
        [id](Report r) {
            readCheck(id, u"confirm"_s, std::nullopt, reporting<QList<ThreadMoment>>(r));
        },
        [id](Report r) { commit(id, u"a move"_s, reporting<QList<ThreadMoment>>(r)); },
        [id](Report r) { reply(id, u"a reply"_s, reporting<std::monostate>(r)); },
    };
}

// Stands for a value the client takes from the clock at the time of the call.
const QString now = u"<now>"_s;

// The same id is spelled out in the expected paths below and in the route rewriting of
// failuresPassThrough, so all of them change together.
const QString sampleMomentId = u"weave-studio-evenings"_s;
// The sample deck, with what an action added to the studio moment ("+read", "+commit").
QString sampleDeck(const QString& studio = {}) {
    // Another moment already carries "+read+commit" in the sample, so only the studio moment's
    // suffix shows the effect of a call. Passing "+read" gives "weave-studio-evenings+read" in
    // second place.
    return u"[anchor-compass,weave-studio-evenings"_s + studio +
           u",weave-teo-sundays+read+commit,weave-late-screens,weave-long-runs]"_s;
}
// These are ids in the order delivered, as describe prints them; one of them is a whole phrase.
const QString sampleSupports =
    u"today-teo-exam,today-wheel-night,return the tile samples to Mosaic & Co,today-run-club"_s;
const QString sampleIntent = u"shipping the Harbour St planting plan without losing sleep"_s;
const QString sampleProposal =
    u"show up for Teo, make something with my hands every week, and be asleep by midnight."_s;

// The submitTodayFeedback row repeats the id, label and source in its expected body, so a change
// here has to be made there too.
TodayItem sampleFrog() {
    // Its source differs from its source label, and its id from its label.
    return *TodayItem::parse({{u"id"_s, u"today-schedule-deniz"_s},
                              {u"label"_s, u"send Deniz the Harbour St planting schedule"_s},
                              {u"source"_s, u"imessage"_s},
                              {u"source_label"_s, u"iMessage"_s}});
}

// One row of the table: how to make a call, and what must then be seen at the service and in the
// completion.
struct Endpoint {
    // Serves as the test's row tag and as the key for endpointNamed, which returns the first
    // match, so names have to be unique.
    const char* name;
    std::function<void(Report)> call;
    QString method;
    // Compared with the service's raw_path, so any percent-encoding has to be written out here.
    QString path; // as sent
    // Compared as a whole, so an extra parameter fails the row just as a missing one does. Values
    // are strings even where they look like numbers, as with max_depth "5".
    QJsonObject query;
    // Having no value demands an empty body text, while an empty object demands a JSON object
    // without members, which is what proposeCompass sends.
    std::optional<QJsonObject> body; // none: no body
    // Multiplied by 1000 for the comparison with the request's transfer timeout: 45 here means
    // 45000 there.
    int timeoutSeconds;
    QString fromSample; // what it delivers from the stand-in's sample account
};

// Built once on first use and handed out by reference, so the references endpointNamed returns
// stay valid for the whole run.
const QList<Endpoint>& endpoints() {
    static const QList<Endpoint> all = {
        {"fetchMoments",
         [](Report r) { fetchMoments(false, reporting<MomentDeck>(r)); },
         u"GET"_s,
         u"/api/me/moments"_s,
         {},
         std::nullopt,
         45,
         sampleDeck()},
        // The first answer after a refresh says the service is compiling.
        {"fetchMoments refresh",
         [](Report r) { fetchMoments(true, reporting<MomentDeck>(r)); },
         u"GET"_s,
         u"/api/me/moments"_s,
         {{u"refresh"_s, u"1"_s}, {u"t"_s, now}},
         std::nullopt,
         120,
         sampleDeck() + u" compiling"_s},
        {"readCheck",
         [](Report r) {
             // With no correction given, the body holds the verdict alone.
             readCheck(sampleMomentId, u"confirm"_s, std::nullopt,
                       reporting<QList<ThreadMoment>>(r));
         },
         u"POST"_s,
         u"/api/me/moments/weave-studio-evenings/read"_s,
         {},
         QJsonObject{{u"verdict"_s, u"confirm"_s}},
         30,
         sampleDeck(u"+read"_s)},
        {"readCheck with correction",
         [](Report r) {
             // The blanks at both ends are deliberate input: the correction must reach the service
             // untrimmed.
             readCheck(sampleMomentId, u"correct"_s, u" client calls, not work "_s,
                       reporting<QList<ThreadMoment>>(r));
         },
         u"POST"_s,
         u"/api/me/moments/weave-studio-evenings/read"_s,
         {},
         QJsonObject{{u"verdict"_s, u"correct"_s},
                     {u"correction"_s, u" client calls, not work "_s}},
         30,
         sampleDeck(u"+read"_s)},
        {"readCheck with empty correction",
         [](Report r) {
             // An empty correction is treated like none at all: the member is left out of the body
             // instead of being sent as "".
             readCheck(sampleMomentId, u"confirm"_s, QString(), reporting<QList<ThreadMoment>>(r));
         },
         u"POST"_s,
         u"/api/me/moments/weave-studio-evenings/read"_s,
         {},
         QJsonObject{{u"verdict"_s, u"confirm"_s}},
         30,
         sampleDeck(u"+read"_s)},
        {"commit",
         [](Report r) {
             // As with a correction, the surrounding blanks must arrive unchanged.
             commit(sampleMomentId, u"  keep thursday free  "_s, reporting<QList<ThreadMoment>>(r));
         },
         u"POST"_s,
         u"/api/me/moments/weave-studio-evenings/commit"_s,
         {},
         QJsonObject{{u"text"_s, u"  keep thursday free  "_s}},
         30,
         sampleDeck(u"+commit"_s)},
        {"proposeCompass",
         [](Report r) { proposeCompass(reporting<QString>(r)); },
         u"POST"_s,
         u"/api/me/anchor/propose"_s,
         {},
         QJsonObject(),
         60,
         sampleProposal},
        {"reply",
         [](Report r) {
             // No record comes back, so the expected text is empty and success shows in ok alone.
             reply(u"anchor-compass"_s, u"sleep first"_s, reporting<std::monostate>(r));
         },
         u"POST"_s,
         u"/api/me/moments/anchor-compass/reply"_s,
         {},
         QJsonObject{{u"body"_s, u"sleep first"_s}},
         30,
         QString()},
        {"fetchOnboarding",
         [](Report r) { fetchOnboarding(reporting<ThreadOnboardingStatus>(r)); },
         u"GET"_s,
         u"/api/me/thread/onboarding"_s,
         {},
         std::nullopt,
         30,
         u"open 0/3 what is taking most of your attention this month?"_s},
        {"submitOnboarding answer",
         [](Report r) {
             // The account starts at 0/3, so one accepted answer moves it to 1/3 and brings the
             // next question.
             submitOnboarding(u"the planting plan"_s, false, reporting<ThreadOnboardingStatus>(r));
         },
         u"POST"_s,
         u"/api/me/thread/onboarding"_s,
         {},
         QJsonObject{{u"answer"_s, u"the planting plan"_s}},
         30,
         u"open 1/3 who do you want to show up for more often?"_s},
        {"submitOnboarding without answer",
         [](Report r) {
             // Unlike an absent correction, an absent answer is still sent, as an empty string,
             // and the service moves on to the next question.
             submitOnboarding(std::nullopt, false, reporting<ThreadOnboardingStatus>(r));
         },
         u"POST"_s,
         u"/api/me/thread/onboarding"_s,
         {},
         QJsonObject{{u"answer"_s, u""_s}},
         30,
         u"open 1/3 who do you want to show up for more often?"_s},
        {"submitOnboarding skip",
         [](Report r) {
             // Skipping wins over an answer: the text passed here must not appear in the body.
             submitOnboarding(u"ignored"_s, true, reporting<ThreadOnboardingStatus>(r));
         },
         u"POST"_s,
         u"/api/me/thread/onboarding"_s,
         {},
         QJsonObject{{u"skip"_s, true}},
         30,
         u"open 1/3 who do you want to show up for more often?"_s},
        {"fetchToday",
         [](Report r) { fetchToday(reporting<TodayPayload>(r)); },
         u"GET"_s,
         u"/api/me/today"_s,
         {},
         std::nullopt,
         30,
         u"frog=today-schedule-deniz supports="_s + sampleSupports + u" morning=1"_s},
        {"submitTodayFeedback",
         [](Report r) {
             // The judged frog is gone from the answer ("frog=-"), while the supports stay as they
             // were.
             submitTodayFeedback(sampleFrog(), u"wrong"_s, reporting<TodayPayload>(r));
         },
         u"POST"_s,
         u"/api/me/today"_s,
         {},
         QJsonObject{{u"item_id"_s, u"today-schedule-deniz"_s},
                     {u"action"_s, u"wrong"_s},
                     {u"label"_s, u"send Deniz the Harbour St planting schedule"_s},
                     {u"source"_s, u"imessage"_s}},
         30,
         u"frog=- supports="_s + sampleSupports + u" morning=1"_s},
        {"setTodayMorningPref",
         [](Report r) { setTodayMorningPref(false, reporting<TodayPayload>(r)); },
         u"POST"_s,
         u"/api/me/today"_s,
         {},
         QJsonObject{{u"action"_s, u"set_morning"_s}, {u"morning_text"_s, false}},
         30,
         u"frog=today-schedule-deniz supports="_s + sampleSupports + u" morning=0"_s},
        {"fetchProvenance",
         [](Report r) {
             // The caller passes just the node id; max_depth is added by the client.
             fetchProvenance(u"node-teo-calls"_s, reporting<QList<ProvenanceStep>>(r));
         },
         u"GET"_s,
         u"/api/me/provenance/trace"_s,
         {{u"node_id"_s, u"node-teo-calls"_s}, {u"max_depth"_s, u"5"_s}},
         std::nullopt,
         30,
         u"2 steps: ok you were right, calling mum was a good idea; repeats every sunday at 7pm"_s},
        {"fetchSyncStatus",
         [](Report r) { fetchSyncStatus(reporting<SyncStatus>(r)); },
         u"GET"_s,
         u"/api/me/sync-status"_s,
         {},
         std::nullopt,
         30,
         u"iMessage connected \u00B7 4812 turns \u00B7 last sync 14m ago [connected]"_s},
        {"fetchKnows",
         [](Report r) { fetchKnows(reporting<KnowsPayload>(r)); },
         u"GET"_s,
         u"/api/me/knows"_s,
         {},
         std::nullopt,
         30,
         u"intent="_s + sampleIntent + u" beliefs=101,102,103,104,105,9007199254740993"_s},
        // The caller's own "action" is replaced.
        {"updateKnows set_intent",
         [](Report r) {
             // The answer shows the new intent with the beliefs unchanged, so the row also shows
             // that nothing was forgotten.
             updateKnows(u"set_intent"_s,
                         {{u"intent"_s, u"sleep by midnight"_s}, {u"action"_s, u"forget_belief"_s}},
                         reporting<KnowsPayload>(r));
         },
         u"POST"_s,
         u"/api/me/knows"_s,
         {},
         QJsonObject{{u"intent"_s, u"sleep by midnight"_s}, {u"action"_s, u"set_intent"_s}},
         30,
         u"intent=sleep by midnight beliefs=101,102,103,104,105,9007199254740993"_s},
        {"updateKnows forget_belief",
         [](Report r) {
             // The id stays a JSON number in the body, and 102 is the one belief missing from the
             // answer.
             updateKnows(u"forget_belief"_s, {{u"node_id"_s, 102}}, reporting<KnowsPayload>(r));
         },
         u"POST"_s,
         u"/api/me/knows"_s,
         {},
         QJsonObject{{u"node_id"_s, 102}, {u"action"_s, u"forget_belief"_s}},
         30,
         u"intent="_s + sampleIntent + u" beliefs=101,103,104,105,9007199254740993"_s},
        {"submitCapture",
         [](Report r) { submitCapture(u"call Teo sunday"_s, reporting<QString>(r)); },
         u"POST"_s,
         u"/api/capture"_s,
         {},
         QJsonObject{
             {u"content"_s, u"call Teo sunday"_s}, {u"local_time"_s, now}, {u"source"_s, u"mac"_s}},
         30,
         u"caught it. orlune will fold this into tonight's read."_s},
    };
    return all;
}

// A name that matches no row ends the process through qFatal, so a misspelt endpoint in
// answers_data stops the whole run instead of passing unnoticed.
const Endpoint& endpointNamed(const QString& name) {
    for (const Endpoint& endpoint : endpoints()) {
        if (name == QLatin1String(endpoint.name)) {
            return endpoint;
        }
    }
    qFatal("no endpoint named %s", qPrintable(name));
}

// Only the name goes into the data table and the test looks the row up again, so Endpoint itself
// never has to be a column type.
void addEndpointRows() {
    QTest::addColumn<QString>("endpoint");
    for (const Endpoint& endpoint : endpoints()) {
        QTest::newRow(endpoint.name) << QString::fromLatin1(endpoint.name);
    }
}

// The transfer timeout of the request just sent, read from the shared network manager (the
// application's only one); its newest unfinished reply belongs to that request.
std::optional<int> timeoutOfRequestJustSent() {
    const auto* manager = QCoreApplication::instance()->findChild<QNetworkAccessManager*>(
        QString(), Qt::FindDirectChildrenOnly);
    // Having no manager, like having no pending reply below, gives an empty optional. That never
    // equals the expected timeout, so roundTrip fails on it.
    if (!manager) {
        return std::nullopt;
    }
    const QList<QNetworkReply*> replies =
        manager->findChildren<QNetworkReply*>(QString(), Qt::FindDirectChildrenOnly);
    // Children are listed in the order they were added, so going backwards meets the newest reply
    // first. Finished replies can still be children while they wait for deletion, and are passed
    // over.
    for (auto it = replies.crbegin(); it != replies.crend(); ++it) {
        if (!(*it)->isFinished()) {
            return (*it)->request().transferTimeout();
        }
    }
    return std::nullopt;
}

// A value the client took from the clock lies within the call, in the form the service expects.
bool matchesNow(const QString& key, const QString& sent, qint64 beforeMs, qint64 afterMs) {
    qint64 ms = -1;
    // The "t" parameter carries milliseconds since the epoch in decimal; any other key is taken to
    // hold an ISO date and time.
    if (key == u"t"_s) {
        bool ok = false;
        ms = sent.toLongLong(&ok);
        // Converting back rejects spellings that parse but are not the plain number: "007" parses
        // as 7, and "7" differs from "007".
        if (!ok || QString::number(ms) != sent) {
            return false;
        }
    } else {
        // Exactly three fractional digits and a closing Z are demanded, so a local time, a numeric
        // offset or whole seconds fail here before any parsing.
        static const QRegularExpression utcWithMs(
            u"^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z$"_s);
        if (!utcWithMs.match(sent).hasMatch()) {
            return false;
        }
        ms = QDateTime::fromString(sent, Qt::ISODateWithMs).toMSecsSinceEpoch();
    }
    // Both ends are included, because the call can fall within the same millisecond as either
    // clock reading.
    return ms >= beforeMs && ms <= afterMs;
}

} // namespace

// QtTest runs init() and cleanup() around every data row, so each row gets a new home, secret
// store and signed-in account, while the service is started once and reset between rows.
class EndpointsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DevService> service_;
    // Optional so that init() can build a new one for each row and cleanup() can destroy it at a
    // chosen moment.
    std::optional<TestHome> home_;
    // OrluneAuthStore is given this object's address, so the store has to outlive that
    // registration.
    std::optional<MemorySecretStore> store_;

    // Starts the call without waiting, for tests that look at the state between the call and its
    // completion.
    Await<Delivered> call(const Endpoint& endpoint) {
        Await<Delivered> await;
        endpoint.call(await.callback());
        // Marks the moment the endpoint function came back, which is what calledBeforeReturn() is
        // judged against.
        await.returned();
        return await;
    }

    // Calls the endpoint and waits for its completion.
    Delivered delivered(const Endpoint& endpoint) {
        Await<Delivered> await = call(endpoint);
        // A completion that never comes is turned into a failure with its own text, so the
        // comparison in the test shows what happened.
        if (!await.wait()) {
            return {false, u"no completion"_s};
        }
        return await.result();
    }

private slots:
    void initTestCase() {
        service_ = std::make_unique<DevService>();
        // When this check fails, QtTest runs none of the test functions, so they do not each fail
        // for want of a service.
        QVERIFY(service_->isRunning());
    }

    void init() {
        home_.emplace();
        store_.emplace();
        // The backend has to be in place before save() below, so that the account is written to
        // this row's store.
        OrluneAuthStore::setBackend(&*store_);
        ServiceOrigin::set(service_->origin());
        // The token comes from the running service, so requests are made as an account it knows.
        OrluneAuthStore::save({.token = service_->token(),
                               .email = u"juno.whitlock@example.net"_s,
                               .username = u"juno"_s,
                               .hasAppAccess = true});
    }

    void cleanup() {
        // Tests count the recorded requests exactly, so those of one row must not remain for the
        // next.
        service_->reset();
        // Detached before store_ is destroyed, so that OrluneAuthStore is not left with a dangling
        // pointer.
        OrluneAuthStore::setBackend(nullptr);
        store_.reset();
        home_.reset();
    }

    // Each endpoint against the sample account: the request the service received, the timeout
    // it was sent with, and the record delivered from the answer.
    void roundTrip_data() { addEndpointRows(); }

    void roundTrip() {
        QFETCH(QString, endpoint);
        const Endpoint& e = endpointNamed(endpoint);

        // This reading and the one after the call bracket any time the client takes from the
        // clock; matchesNow checks against the two.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        Await<Delivered> await = call(e);
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // Read before the reply can finish; compared once the exchange is over, so that a
        // mismatch leaves nothing in flight for the next row.
        const std::optional<int> timeoutMs = timeoutOfRequestJustSent();
        QVERIFY(await.wait());
        QCOMPARE(timeoutMs, std::optional<int>(e.timeoutSeconds * 1000));
        // A request that goes out must complete later, from the event loop, and not inside the
        // call itself.
        QVERIFY(!await.calledBeforeReturn());
        QCOMPARE(await.calls(), 1);
        // The text is compared before ok so that a failed call shows its error message in the test
        // output.
        QCOMPARE(await.result().text, e.fromSample);
        QVERIFY(await.result().ok);

        const QJsonArray requests = service_->requests();
        // One call makes exactly one request, with no repeat and no extra lookup.
        QCOMPARE(requests.size(), 1);
        const QJsonObject sent = requests.at(0).toObject();
        QCOMPARE(sent.value(u"method"_s).toString(), e.method);
        QCOMPARE(sent.value(u"raw_path"_s).toString(), e.path);

        QJsonObject query = sent.value(u"query"_s).toObject();
        QJsonObject body;
        const QString bodyText = sent.value(u"body"_s).toString();
        if (e.body) {
            const QJsonDocument document = QJsonDocument::fromJson(bodyText.toUtf8());
            // Text that is not JSON parses to a document that is no object, so this check covers
            // both cases and prints what was sent.
            QVERIFY2(document.isObject(), qPrintable(bodyText));
            body = document.object();
        } else {
            QCOMPARE(bodyText, QString());
        }
        // Values taken from the clock are checked, then compared as the placeholder.
        const auto settle = [&](QJsonObject& actual, const QJsonObject& expected) {
            // Goes through the expected members and touches only those expected to be the
            // placeholder. Members the client sent in addition stay in place and fail the
            // comparison below.
            for (auto it = expected.begin(); it != expected.end(); ++it) {
                // toString() gives an empty string for a JSON number, so a time sent in the body
                // as a number is not accepted.
                const QString value = actual.value(it.key()).toString();
                // With readings of 1000 and 1010, a "t" of "1005" is replaced by the placeholder.
                // One outside that range keeps its value, which then appears in the failed
                // comparison.
                if (it.value() == QJsonValue(now) && matchesNow(it.key(), value, before, after)) {
                    actual.insert(it.key(), now);
                }
            }
        };
        settle(query, e.query);
        settle(body, e.body.value_or(QJsonObject()));
        QCOMPARE(query, e.query);
        QCOMPARE(body, e.body.value_or(QJsonObject()));
    }

    // A failed request reaches the completion unchanged and no record is made up from it.
    void failuresPassThrough_data() { addEndpointRows(); }

    // Takes each endpoint through two failures: an error status from the service, then a call
    // without an account.
    void failuresPassThrough() {
        QFETCH(QString, endpoint);
        const Endpoint& e = endpointNamed(endpoint);

        QString route = e.method + u' ' + e.path;
        // The switch names routes by pattern, so the ids used in the table are put back to {id}:
        // "/api/me/moments/anchor-compass/reply" becomes "/api/me/moments/{id}/reply". An endpoint
        // row using another moment id needs its own replacement here.
        route.replace(u"/weave-studio-evenings/"_s, u"/{id}/"_s)
            .replace(u"/anchor-compass/"_s, u"/{id}/"_s);
        service_->setSwitches(
            {{u"errors"_s,
              QJsonObject{{route, QJsonObject{{u"status"_s, 503}, {u"error"_s, u"resting"_s}}}}}});
        const Delivered failed = delivered(e);
        QVERIFY(!failed.ok);
        // The message is the error member of the service's answer, not a text made from the status
        // 503.
        QCOMPARE(failed.text, u"resting"_s);

        OrluneAuthStore::clear();
        Await<Delivered> signedOut = call(e);
        // Without an account the completion runs inside the call, unlike in roundTrip, so there is
        // nothing to wait for.
        QVERIFY(signedOut.calledBeforeReturn());
        QVERIFY(!signedOut.result().ok);
        QCOMPARE(signedOut.result().text, u"not signed in"_s);
        // The one request is the failed one from above: the signed-out call sent nothing.
        QCOMPARE(service_->requests().size(), 1);
    }

    // How each endpoint reads an answer: which member, which defaults, which failures.
    void answers_data() {
        QTest::addColumn<QString>("endpoint");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("text");

        const QString updating = u"thread is updating \u2014 try again in a minute"_s;
        // The text is what describe() gives on success and the error message on failure. Several
        // rows pin down that a member of the wrong type counts as absent: "schema_ready":"false"
        // is a string and withholds nothing, and "compiling":"yes" sets no flag.
        const struct {
            const char* tag;
            const char* endpoint;
            QString answer;
            bool ok;
            QString text;
        } rows[] = {
            {"deck withheld while the schema updates", "fetchMoments",
             uR"({"schema_ready":false,"moments":[{"id":"w1","kind":"weave"}]})"_s, false,
             updating},
            {"deck when the schema is ready", "fetchMoments",
             uR"({"schema_ready":true,"recompiled":true,"moments":[{"id":"w1","kind":"weave"}]})"_s,
             true, u"[w1] recompiled"_s},
            {"deck with schema_ready not a boolean", "fetchMoments",
             uR"({"schema_ready":"false","moments":[{"id":"w1","kind":"weave"}]})"_s, true,
             u"[w1]"_s},
            {"deck from an empty answer", "fetchMoments", u"{}"_s, true, u"[]"_s},
            {"deck still compiling", "fetchMoments", uR"({"moments":[],"compiling":true})"_s, true,
             u"[] compiling"_s},
            {"deck flags not booleans", "fetchMoments",
             uR"({"moments":[{"id":"w1","kind":"weave"}],"compiling":"yes","recompiled":1})"_s,
             true, u"[w1]"_s},
            {"deck not an array", "fetchMoments", uR"({"moments":{"id":"w1"}})"_s, true, u"[]"_s},
            {"read check answers the deck", "readCheck",
             uR"({"ok":true,"moments":[{"id":"w1","kind":"weave"}]})"_s, true, u"[w1]"_s},
            {"read check without a deck", "readCheck", uR"({"ok":true})"_s, true, u"[]"_s},
            {"commit without a deck", "commit", u"{}"_s, true, u"[]"_s},
            {"proposal", "proposeCompass", uR"({"proposal":"be kind"})"_s, true, u"be kind"_s},
            {"empty proposal", "proposeCompass", uR"({"proposal":"","reason":"something else"})"_s,
             false, u"not_enough_signal"_s},
            {"proposal not a string", "proposeCompass", uR"({"proposal":5})"_s, false,
             u"not_enough_signal"_s},
            {"no proposal", "proposeCompass", u"{}"_s, false, u"not_enough_signal"_s},
            {"reply answered with an error member", "reply", uR"({"error":"ignored"})"_s, true,
             QString()},
            {"onboarding from an empty answer", "fetchOnboarding", u"{}"_s, true,
             u"complete 0/0"_s},
            {"onboarding question", "fetchOnboarding",
             uR"({"complete":false,"question":"q?","progress":1,"total":3})"_s, true,
             u"open 1/3 q?"_s},
            {"onboarding refused with a reason", "submitOnboarding answer",
             uR"({"ok":false,"error":"already done","complete":false})"_s, false,
             u"already done"_s},
            {"onboarding refused without a reason", "submitOnboarding answer", uR"({"ok":false})"_s,
             false, u"onboarding failed"_s},
            {"onboarding refused, reason not a string", "submitOnboarding skip",
             uR"({"ok":false,"error":7})"_s, false, u"onboarding failed"_s},
            {"onboarding answered without ok", "submitOnboarding answer",
             uR"({"complete":false,"question":"next?","progress":2,"total":3})"_s, true,
             u"open 2/3 next?"_s},
            {"onboarding answered without complete", "submitOnboarding answer", uR"({"ok":true})"_s,
             true, u"complete 0/0"_s},
            {"onboarding ok not a boolean", "submitOnboarding answer", uR"({"ok":"false"})"_s, true,
             u"complete 0/0"_s},
            {"today reads the top level", "fetchToday",
             uR"({"frog":{"id":"top","label":"T"},"today":{"frog":{"id":"in","label":"I"}}})"_s,
             true, u"frog=top supports= morning=0"_s},
            {"feedback reads the inner today", "submitTodayFeedback",
             uR"({"ok":true,"frog":{"id":"top","label":"T"},"today":{"frog":{"id":"in","label":"I"}}})"_s,
             true, u"frog=in supports= morning=0"_s},
            {"feedback answered at the top level", "submitTodayFeedback",
             uR"({"frog":{"id":"top","label":"T"}})"_s, true, u"frog=top supports= morning=0"_s},
            {"feedback with today not an object", "submitTodayFeedback",
             uR"({"frog":{"id":"top","label":"T"},"today":"in"})"_s, true,
             u"frog=top supports= morning=0"_s},
            {"morning preference reads the inner today", "setTodayMorningPref",
             uR"({"prefs":{"morning_text":false},"today":{"prefs":{"morning_text":true}}})"_s, true,
             u"frog=- supports= morning=1"_s},
            {"trace skips the card's own node", "fetchProvenance",
             uR"({"steps":[{"kind":"node","excerpt":"self"},{"kind":"imessage","excerpt":"hi"}]})"_s,
             true, u"1 steps: hi"_s},
            {"trace of one step", "fetchProvenance",
             uR"({"steps":[{"kind":"node","excerpt":"self"}]})"_s, true, u"0 steps: "_s},
            {"no trace", "fetchProvenance", u"{}"_s, true, u"0 steps: "_s},
            {"sync connected without counts", "fetchSyncStatus",
             uR"({"local":{"imessage":{"connected":true}},"hint":"h"})"_s, true,
             u"iMessage connected \u00B7 0 turns \u00B7 last sync  [connected]"_s},
            {"sync hint before status", "fetchSyncStatus",
             uR"({"local":{"imessage":{"connected":false}},"hint":"h","status":"s"})"_s, true,
             u"h"_s},
            {"sync status", "fetchSyncStatus", uR"({"status":"s"})"_s, true, u"s"_s},
            {"sync unknown", "fetchSyncStatus", u"{}"_s, true, u"sync status unknown"_s},
            {"knows reads the top level", "fetchKnows",
             uR"({"intent":"top","knows":{"intent":"in"}})"_s, true, u"intent=top beliefs="_s},
            {"knows update reads the inner knows", "updateKnows set_intent",
             uR"({"ok":true,"intent":"top","knows":{"intent":"in"}})"_s, true,
             u"intent=in beliefs="_s},
            {"knows update answered at the top level", "updateKnows forget_belief",
             uR"({"intent":"top","beliefs":[{"id":7}]})"_s, true, u"intent=top beliefs=7"_s},
            {"capture reply", "submitCapture", uR"({"reply":"got it"})"_s, true, u"got it"_s},
            {"capture without reply", "submitCapture", u"{}"_s, true, QString()},
            {"capture reply not a string", "submitCapture", uR"({"reply":5})"_s, true, QString()},
        };
        for (const auto& row : rows) {
            QTest::newRow(row.tag)
                << QString::fromLatin1(row.endpoint) << row.answer << row.ok << row.text;
        }
    }

    void answers() {
        QFETCH(QString, endpoint);
        QFETCH(QString, answer);
        QFETCH(bool, ok);
        QFETCH(QString, text);
        const Endpoint& e = endpointNamed(endpoint);

        // The answer comes with status 200, so a failure expected by a row stems from how the
        // endpoint reads the body and not from HTTP.
        service_->fault(e.method, e.path, 200, u"application/json"_s, answer);
        const Delivered result = delivered(e);
        QCOMPARE(result.text, text);
        QCOMPARE(result.ok, ok);
    }

    // A moment id is one path segment whatever it holds, and arrives at the service intact.
    void momentIdsStayOneSegment_data() {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("segment");
        // An unescaped slash would split the id into two segments and so change the route.
        QTest::newRow("slash") << u"m/1"_s << u"m%2F1"_s;
        QTest::newRow("query and fragment marks") << u"a b?c#d"_s << u"a%20b%3Fc%23d"_s;
        // The id holds a literal "%25", so its percent sign is encoded again. Taken as already
        // encoded, it would reach the service as "100%".
        QTest::newRow("percent sign") << u"100%25"_s << u"100%2525"_s;
        // Encoded as UTF-8, where the one accented letter becomes the two bytes C3 A9.
        QTest::newRow("non-ascii") << u"caf\u00e9"_s << u"caf%C3%A9"_s;
        // Escaping these would be needless, so they are expected to stay literal.
        QTest::newRow("characters a path allows") << u"x:y@z+1!"_s << u"x:y@z+1!"_s;
    }

    void momentIdsStayOneSegment() {
        QFETCH(QString, id);
        QFETCH(QString, segment);

        const auto calls = momentActions(id);
        // Each action is waited for before the next is sent, which fixes the order of the recorded
        // requests.
        for (const auto& send : calls) {
            Await<Delivered> await;
            send(await.callback());
            QVERIFY(await.wait());
            // The service looked the id up as sent and found no such moment.
            QCOMPARE(await.result().text, u"moment not found"_s);
        }
        const QJsonArray requests = service_->requests();
        QCOMPARE(requests.size(), 3);
        const QString actions[] = {u"read"_s, u"commit"_s, u"reply"_s};
        for (int i = 0; i < 3; ++i) {
            const QJsonObject sent = requests.at(i).toObject();
            // The raw path shows that the id stayed one segment; the decoded path below shows that
            // it came out as the id given.
            QCOMPARE(sent.value(u"raw_path"_s).toString(),
                     u"/api/me/moments/"_s + segment + u'/' + actions[i]);
            QCOMPARE(sent.value(u"path"_s).toString(),
                     u"/api/me/moments/"_s + id + u'/' + actions[i]);
        }
    }

    // Ids that a URL would resolve to another route, or that leave the path without a segment,
    // never reach the service.
    void unroutableMomentIdsRefused_data() {
        // Dot segments are removed when a URL is resolved: "/api/me/moments/../read" would become
        // "/api/me/read". An empty id would leave "moments//read".
        QTest::addColumn<QString>("id");
        QTest::newRow("dot") << u"."_s;
        QTest::newRow("dot dot") << u".."_s;
        QTest::newRow("empty") << QString();
    }

    void unroutableMomentIdsRefused() {
        QFETCH(QString, id);
        const auto calls = momentActions(id);
        for (const auto& send : calls) {
            Await<Delivered> await;
            send(await.callback());
            // These calls bypass call(), so the return has to be marked here for
            // calledBeforeReturn() to mean anything.
            await.returned();
            QVERIFY(await.done());
            QVERIFY(await.calledBeforeReturn());
            QVERIFY(!await.result().ok);
            QCOMPARE(await.result().text, u"invalid url"_s);
        }
        // Runs the event loop for a while, so that a request sent by mistake has time to arrive
        // before the count is taken.
        QTest::qWait(100);
        QCOMPARE(service_->requests().size(), 0);
    }

    // A refresh's compile is followed through to the answer that says it finished.
    void refreshPollsUntilRecompiled() {
        // The flags expected from four fetches in a row, of which only the first asks for a
        // refresh. The finished compile is reported once, and the fetch after it carries no flag.
        const QStringList expected = {u"compiling"_s, u"compiling"_s, u"recompiled"_s, QString()};
        for (int i = 0; i < expected.size(); ++i) {
            Await<Delivered> await;
            fetchMoments(i == 0, reporting<MomentDeck>(await.callback()));
            QVERIFY(await.wait());
            QVERIFY(await.result().ok);
            // Takes what follows the first "] ": "[a,b] compiling" gives "compiling", while
            // "[a,b]" has no such separator and gives an empty string.
            const QString flags = await.result().text.section(u"] "_s, 1);
            QCOMPARE(flags, expected[i]);
        }
        const QJsonArray requests = service_->requests();
        QCOMPARE(requests.size(), expected.size());
        // Starts at 1 because the first request rightly carries refresh and t; the follow-up
        // fetches must carry no query, or they would ask for another compile.
        for (int i = 1; i < requests.size(); ++i) {
            QCOMPARE(requests.at(i).toObject().value(u"query"_s).toObject(), QJsonObject());
        }
    }

    void deckWithheldWhileTheSchemaUpdates() {
        // Reaches the same failure as the withheld deck in answers_data, but with the service
        // composing the answer itself.
        service_->setSwitches({{u"schema_ready"_s, false}});
        const Delivered result = delivered(endpointNamed(u"fetchMoments"_s));
        QVERIFY(!result.ok);
        QCOMPARE(result.text, u"thread is updating \u2014 try again in a minute"_s);
    }

    void compassNeedsSignal() {
        // With an empty deck the client reports the same message as for an empty or missing
        // proposal.
        service_->setSwitches({{u"empty_deck"_s, true}});
        const Delivered result = delivered(endpointNamed(u"proposeCompass"_s));
        QVERIFY(!result.ok);
        QCOMPARE(result.text, u"not_enough_signal"_s);
    }

    void syncStatusWhenDisconnected() {
        service_->setSwitches({{u"imessage_connected"_s, false}});
        const Delivered result = delivered(endpointNamed(u"fetchSyncStatus"_s));
        // Being disconnected is a valid state and not a failure: the call succeeds, and the exact
        // text below, without " [connected]", shows that the flag is off.
        QVERIFY(result.ok);
        QCOMPARE(result.text, u"run a sync from the menu bar once Full Disk Access is granted"_s);
    }
};

// Creates the QCoreApplication that timeoutOfRequestJustSent searches for the network manager,
// without needing a display. The include after it supplies the meta-object code for a Q_OBJECT
// class defined in a .cpp file.
QTEST_GUILESS_MAIN(EndpointsTest)
#include "tst_endpoints.moc"
