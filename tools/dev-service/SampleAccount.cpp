/*
 * Plays the account behind the data endpoints: it answers from JSON samples and lets requests
 * change them in memory. handle() turns a path into a route key, lets an error scripted for that
 * key win, and otherwise has route() pick the method that answers. Those methods work on state_,
 * while loaded_ keeps the samples as read so that reset() can bring them back. Switches bend the
 * answers without rewriting the stored samples. load() has to come first, as everything else reads
 * what it stored.
 */
#include "SampleAccount.h"

#include "HostileText.h"
#include "JsonFile.h"
#include "SampleData.h"

#include <QDateTime>
#include <QJsonArray>
#include <QUrl>

namespace {

// Ends in a slash, so the list endpoint /api/me/moments does not match and is looked up by its
// plain path.
const QString momentsPrefix = QStringLiteral("/api/me/moments/");

// Every endpoint of the account, as "METHOD /route"; also the keys of the "errors" switch.
const QStringList routeKeys = {
    QStringLiteral("GET /api/me/moments"),
    QStringLiteral("POST /api/me/moments/{id}/read"),
    QStringLiteral("POST /api/me/moments/{id}/commit"),
    QStringLiteral("POST /api/me/moments/{id}/reply"),
    QStringLiteral("POST /api/me/anchor/propose"),
    QStringLiteral("GET /api/me/thread/onboarding"),
    QStringLiteral("POST /api/me/thread/onboarding"),
    QStringLiteral("GET /api/me/today"),
    QStringLiteral("POST /api/me/today"),
    QStringLiteral("GET /api/me/provenance/trace"),
    QStringLiteral("GET /api/me/sync-status"),
    QStringLiteral("GET /api/me/knows"),
    QStringLiteral("POST /api/me/knows"),
    QStringLiteral("POST /api/capture"),
};

constexpr int maxCompilePolls = 12;
constexpr int maxSlowMs = 10 * 60 * 1000;
constexpr int defaultTraceDepth = 5;

// Uses UTC, so the stored times end in Z and do not depend on the machine's time zone.
QString nowIso() {
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

QJsonObject withOk(QJsonObject object) {
    object.insert(QStringLiteral("ok"), true);
    return object;
}

// Returns the first match or -1. JSON values are compared with their type, so an entry whose id is
// missing or stored as a number is passed over.
int indexWithId(const QJsonArray& list, const QString& id) {
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].toObject().value(QStringLiteral("id")) == QJsonValue(id)) {
            return int(i);
        }
    }
    return -1;
}

// Today items without an "id" go by their label, as the app does.
QString todayItemId(const QJsonObject& item) {
    const QJsonValue id = item.value(QStringLiteral("id"));
    return id.isString() ? id.toString() : item.value(QStringLiteral("label")).toString();
}

// A belief's id may be stored as a number or as a string of digits.
std::optional<qint64> beliefId(const QJsonValue& value) {
    if (const auto number = JsonFile::integralValue(value)) {
        return number;
    }
    bool ok = false;
    // toString() gives empty text for anything but a string, and empty text does not parse, so a
    // missing id ends as none rather than 0.
    const qint64 parsed = value.toString().toLongLong(&ok);
    return ok ? std::optional(parsed) : std::nullopt;
}

// Both bounds are included. The range is checked on the wide number before the cast, so the cast
// cannot change the value.
std::optional<int> boundedInt(const QJsonValue& value, int low, int high) {
    const auto number = JsonFile::integralValue(value);
    if (!number || *number < low || *number > high) {
        return std::nullopt;
    }
    return int(*number);
}

} // namespace

// Fills a local State first and takes it over only when every file has been read, so a failure on
// the last file leaves the account as it was before the call.
bool SampleAccount::load(const QString& dataDir, QString* error) {
    State loaded;
    const std::pair<QString, QJsonObject*> files[] = {
        {QStringLiteral("account.json"), &loaded.account},
        {QStringLiteral("moments.json"), &loaded.moments},
        {QStringLiteral("onboarding.json"), &loaded.onboarding},
        {QStringLiteral("today.json"), &loaded.today},
        {QStringLiteral("knows.json"), &loaded.knows},
        {QStringLiteral("provenance.json"), &loaded.provenance},
        {QStringLiteral("sync-status.json"), &loaded.syncStatus},
    };
    for (const auto& [name, target] : files) {
        const auto object = SampleData::load(name, dataDir, error);
        if (!object) {
            return false;
        }
        *target = *object;
    }
    loaded_ = loaded;
    // This is also how state_ gets its first contents, since only loaded_ was set above.
    reset();
    return true;
}

void SampleAccount::reset() {
    // The compile counters and the onboarding step are part of the state and go back with it.
    // ownPort_ is not, so the port given at the start outlives a reset.
    state_ = loaded_;
    switches_ = Switches();
}

QString SampleAccount::email() const {
    return state_.account.value(QStringLiteral("email")).toString();
}

QString SampleAccount::username() const {
    return state_.account.value(QStringLiteral("username")).toString();
}

// Works on a copy that replaces the current switches only at the end, so one bad name or value
// rejects the whole request. Switches that are not named keep their values. Returns the reason for
// a refusal, or empty text on success.
QString SampleAccount::setSwitches(const QJsonObject& changes) {
    Switches next = switches_;
    // Held back until the loop is over because this count belongs to state_, not to the copy;
    // written at once, it would stay changed if a later switch were refused.
    std::optional<int> firstCompile;
    for (auto it = changes.begin(); it != changes.end(); ++it) {
        const QString& name = it.key();
        const QJsonValue value = it.value();
        // The on/off switches share one path: a known name gives the address of its field in next,
        // and any other name gives null and moves on to the branches that take numbers or objects.
        bool* flag = name == QLatin1String("schema_ready")          ? &next.schemaReady
                     : name == QLatin1String("empty_deck")          ? &next.emptyDeck
                     : name == QLatin1String("compiling")           ? &next.compiling
                     : name == QLatin1String("onboarding_complete") ? &next.onboardingComplete
                     : name == QLatin1String("empty_today")         ? &next.emptyToday
                     : name == QLatin1String("imessage_connected")  ? &next.imessageConnected
                     : name == QLatin1String("anchor_facets")       ? &next.anchorFacets
                     : name == QLatin1String("compass_proposal")    ? &next.compassProposal
                     : name == QLatin1String("hostile_text")        ? &next.hostileText
                                                                    : nullptr;
        if (flag) {
            if (!value.isBool()) {
                return QStringLiteral("switch \"%1\" takes true or false").arg(name);
            }
            *flag = value.toBool();
        } else if (name == QLatin1String("compile_polls")) {
            const auto polls = boundedInt(value, 0, maxCompilePolls);
            if (!polls) {
                return QStringLiteral("switch \"compile_polls\" takes 0 to %1")
                    .arg(maxCompilePolls);
            }
            next.compilePolls = *polls;
        } else if (name == QLatin1String("first_compile")) {
            firstCompile = boundedInt(value, 0, maxCompilePolls + 1);
            if (!firstCompile) {
                return QStringLiteral("switch \"first_compile\" takes 0 to %1")
                    .arg(maxCompilePolls + 1);
            }
        } else if (name == QLatin1String("slow_ms")) {
            const auto slow = boundedInt(value, 0, maxSlowMs);
            if (!slow) {
                return QStringLiteral("switch \"slow_ms\" takes 0 to %1").arg(maxSlowMs);
            }
            next.slowMs = *slow;
        } else if (name == QLatin1String("errors")) {
            if (!value.isObject()) {
                return QStringLiteral(
                    "switch \"errors\" takes an object keyed by \"METHOD /route\"");
            }
            // The given object replaces the earlier errors as a whole rather than being merged, so
            // sending {} removes them all.
            const QJsonObject errors = value.toObject();
            for (auto error = errors.begin(); error != errors.end(); ++error) {
                const QJsonObject scriptedError = error.value().toObject();
                if (!routeKeys.contains(error.key())) {
                    return QStringLiteral("no endpoint \"%1\"; use one of: %2")
                        .arg(error.key(), routeKeys.join(QStringLiteral(", ")));
                }
                // handle() later reads these fields without checking them again, so a status out
                // of range or an "error" that is not text has to be stopped here.
                if (!boundedInt(scriptedError.value(QStringLiteral("status")), 100, 599) ||
                    (scriptedError.contains(QStringLiteral("error")) &&
                     !scriptedError.value(QStringLiteral("error")).isString())) {
                    return QStringLiteral("errors[\"%1\"] needs an integer \"status\" and an "
                                          "optional string \"error\"")
                        .arg(error.key());
                }
            }
            next.errors = errors;
        } else {
            return QStringLiteral("unknown switch \"%1\"").arg(name);
        }
    }
    // Nothing can fail from here on, so the switches and the counter change together.
    switches_ = next;
    if (firstCompile) {
        state_.firstCompileLeft = *firstCompile;
    }
    return {};
}

// Note that first_compile comes from state_: it shows how many answers are still to come, not the
// number that was set.
QJsonObject SampleAccount::switches() const {
    return {{QStringLiteral("schema_ready"), switches_.schemaReady},
            {QStringLiteral("empty_deck"), switches_.emptyDeck},
            {QStringLiteral("compiling"), switches_.compiling},
            {QStringLiteral("compile_polls"), switches_.compilePolls},
            {QStringLiteral("slow_ms"), switches_.slowMs},
            {QStringLiteral("onboarding_complete"), switches_.onboardingComplete},
            {QStringLiteral("empty_today"), switches_.emptyToday},
            {QStringLiteral("imessage_connected"), switches_.imessageConnected},
            {QStringLiteral("anchor_facets"), switches_.anchorFacets},
            {QStringLiteral("compass_proposal"), switches_.compassProposal},
            {QStringLiteral("hostile_text"), switches_.hostileText},
            {QStringLiteral("first_compile"), state_.firstCompileLeft},
            {QStringLiteral("errors"), switches_.errors}};
}

// Finds the route key first, then the answer. Unknown routes are turned away before scripted
// errors are looked at.
ServiceReply SampleAccount::handle(const ServiceRequest& request) {
    QString routePath = request.path;
    QString momentId;
    // /api/me/moments/{id}/{action}: split the path as sent, so an id holding an encoded "/"
    // stays one segment.
    if (request.rawPath.startsWith(momentsPrefix)) {
        // For /api/me/moments/a%2Fb/read the segments are a%2Fb and read, which gives the id a/b
        // and the route /api/me/moments/{id}/read. Splitting the decoded path would give three
        // segments. A path with an empty id or any other number of segments keeps its plain form
        // and ends in the 404 below.
        const QStringList segments =
            request.rawPath.mid(momentsPrefix.size()).split(QLatin1Char('/'));
        if (segments.size() == 2 && !segments[0].isEmpty()) {
            momentId = QUrl::fromPercentEncoding(segments[0].toUtf8());
            routePath = momentsPrefix + QStringLiteral("{id}/") + segments[1];
        }
    }
    const QString key = request.method + QLatin1Char(' ') + routePath;
    if (!routeKeys.contains(key)) {
        // The part after the space is the route without its method. DELETE on /api/me/today finds
        // the route under GET and gives 405, while a path listed under no method gives 404.
        const bool pathKnown =
            std::any_of(routeKeys.begin(), routeKeys.end(), [&](const QString& k) {
                return k.section(QLatin1Char(' '), 1) == routePath;
            });
        return pathKnown ? ServiceReply::error(405, QStringLiteral("method not allowed"))
                         : ServiceReply::error(404, QStringLiteral("not found"));
    }

    ServiceReply answer;
    // value() gives undefined for a route with no scripted error, which is not an object and so
    // leads to the real answer. A scripted one skips route(), so the request leaves the account
    // unchanged; without an "error" text its body is an empty object.
    const QJsonValue scripted = switches_.errors.value(key);
    if (scripted.isObject()) {
        const QJsonObject scriptedError = scripted.toObject();
        const int status = scriptedError.value(QStringLiteral("status")).toInt();
        answer = scriptedError.contains(QStringLiteral("error"))
                     ? ServiceReply::error(status,
                                           scriptedError.value(QStringLiteral("error")).toString())
                     : ServiceReply::json(QJsonObject(), status);
    } else {
        answer = route(request, key, momentId);
    }
    // Scripted errors are slowed down too, but the 404 and 405 above have already returned without
    // a delay.
    answer.delayMs = switches_.slowMs;
    return answer;
}

// Tells routes apart by how the key ends, which is enough only because handle() lets through
// nothing but the listed keys. The last return of each half takes whatever is left, so a new route
// without a branch here would be answered by knows() or capture().
ServiceReply SampleAccount::route(const ServiceRequest& request, const QString& key,
                                  const QString& momentId) {
    if (request.method == QLatin1String("GET")) {
        if (key.endsWith(QLatin1String("/moments"))) {
            return moments(request);
        }
        if (key.endsWith(QLatin1String("/onboarding"))) {
            return onboardingStatus();
        }
        if (key.endsWith(QLatin1String("/today"))) {
            return today();
        }
        if (key.endsWith(QLatin1String("/trace"))) {
            return provenance(request);
        }
        if (key.endsWith(QLatin1String("/sync-status"))) {
            return syncStatus();
        }
        return knows();
    }

    // Parsed once for all POST routes, so even the compass proposal, which reads nothing from it,
    // needs a JSON object as its body.
    const auto body = request.jsonBody();
    if (!body) {
        return ServiceReply::error(400, QStringLiteral("the body must be a JSON object"));
    }
    if (key.endsWith(QLatin1String("/read"))) {
        return readCheck(momentId, *body);
    }
    if (key.endsWith(QLatin1String("/commit"))) {
        return commit(momentId, *body);
    }
    if (key.endsWith(QLatin1String("/reply"))) {
        return reply(momentId, *body);
    }
    if (key.endsWith(QLatin1String("/propose"))) {
        return proposeCompass();
    }
    if (key.endsWith(QLatin1String("/onboarding"))) {
        return submitOnboarding(*body);
    }
    if (key.endsWith(QLatin1String("/today"))) {
        return todayUpdate(*body);
    }
    if (key.endsWith(QLatin1String("/knows"))) {
        return knowsUpdate(*body);
    }
    return capture(*body);
}

// --- the deck ---

QJsonArray SampleAccount::deck() const {
    // The cards stay in state_ while the switch is on, so turning it off brings them back with
    // earlier changes.
    if (switches_.emptyDeck) {
        return {};
    }
    // A copy: the facets removed below and the hostile text never reach state_, so the full cards
    // return when the switches do.
    QJsonArray list = state_.moments.value(QStringLiteral("moments")).toArray();
    if (!switches_.anchorFacets) {
        for (qsizetype i = 0; i < list.size(); ++i) {
            QJsonObject moment = list[i].toObject();
            if (moment.value(QStringLiteral("kind")).toString() == QLatin1String("anchor")) {
                moment.remove(QStringLiteral("facet_convergence"));
                list[i] = moment;
            }
        }
    }
    return shown(list).toArray();
}

ServiceReply SampleAccount::moments(const ServiceRequest& request) {
    // A refresh starts a recompile that reports "compiling" for a few answers, then one answer
    // says "recompiled".
    if (request.queryValue(QStringLiteral("refresh")) == QLatin1String("1")) {
        // The refresh request itself counts as the first poll. With compile_polls 2 and the
        // compiling switch off, it answers compiling (2 to 1), so does the next request (1 to 0),
        // the third says recompiled and the fourth says neither. With 0 the refresh says
        // recompiled straight away.
        state_.compilePollsLeft = switches_.compilePolls;
        state_.recompiledPending = true;
    }
    // The switch keeps ordinary answers at compiling for as long as it is on, without using up any
    // count, and the cards are still sent.
    bool compiling = switches_.compiling;
    bool recompiled = false;
    // A new account's first compile: no cards until it is done, whatever the request.
    if (state_.firstCompileLeft > 0) {
        // The answer after the last compiling one says recompiled.
        if (--state_.firstCompileLeft == 0) {
            // A refresh during the first compile may have set new polls. Clearing them lets the
            // next plain request say recompiled at once: with first_compile 2, two answers come
            // without cards and the third brings the deck.
            state_.compilePollsLeft = 0;
            state_.recompiledPending = true;
        }
        return ServiceReply::json(
            QJsonObject{{QStringLiteral("schema_ready"), switches_.schemaReady},
                        {QStringLiteral("moments"), QJsonArray()},
                        {QStringLiteral("recompiled"), false},
                        {QStringLiteral("compiling"), true}});
    }
    // The flag waits behind the polls, so recompiled is reported only after the last compiling
    // answer, and clearing it there makes it show up once per refresh.
    if (state_.compilePollsLeft > 0) {
        --state_.compilePollsLeft;
        compiling = true;
    } else if (state_.recompiledPending) {
        state_.recompiledPending = false;
        recompiled = true;
    }
    return ServiceReply::json(QJsonObject{{QStringLiteral("schema_ready"), switches_.schemaReady},
                                          {QStringLiteral("moments"), deck()},
                                          {QStringLiteral("recompiled"), recompiled},
                                          {QStringLiteral("compiling"), compiling}});
}

// Stores the verdict on a weave card and returns the updated deck. Every check comes before the
// first change, so a refused request leaves the card as it was.
ServiceReply SampleAccount::readCheck(const QString& id, const QJsonObject& body) {
    QJsonArray list = state_.moments.value(QStringLiteral("moments")).toArray();
    // With the deck switched to empty the client has been shown no cards, so any id counts as
    // missing although the cards are still stored.
    const int index = switches_.emptyDeck ? -1 : indexWithId(list, id);
    if (index < 0) {
        return ServiceReply::error(404, QStringLiteral("moment not found"));
    }
    QJsonObject moment = list[index].toObject();
    if (moment.value(QStringLiteral("kind")).toString() != QLatin1String("weave")) {
        return ServiceReply::error(400, QStringLiteral("only weave moments take a read check"));
    }
    // A missing verdict, or one that is not text, reads as empty and is refused with the unknown
    // ones.
    const QString verdict = body.value(QStringLiteral("verdict")).toString();
    if (verdict != QLatin1String("confirm") && verdict != QLatin1String("correct")) {
        return ServiceReply::error(400, QStringLiteral("verdict must be confirm or correct"));
    }
    const QJsonValue correction = body.value(QStringLiteral("correction"));
    // Only "correct" needs an explanation. The trimming serves the blank test alone; the
    // correction is stored as it was sent, and one that comes with "confirm" is kept too.
    if (verdict == QLatin1String("correct") &&
        (!correction.isString() || correction.toString().trimmed().isEmpty())) {
        return ServiceReply::error(400, QStringLiteral("say what the read missed"));
    }

    QJsonObject check{{QStringLiteral("verdict"), verdict}, {QStringLiteral("at"), nowIso()}};
    if (correction.isString()) {
        check.insert(QStringLiteral("correction"), correction);
    }
    moment.insert(QStringLiteral("read_checked"), true);
    moment.insert(QStringLiteral("read_check"), check);
    // What the read check adds to the card (feedback, perhaps a commitment prompt) is part of
    // the sample deck, per moment and verdict.
    const QJsonObject after = state_.moments.value(QStringLiteral("after_read"))
                                  .toObject()
                                  .value(id)
                                  .toObject()
                                  .value(verdict)
                                  .toObject();
    // Runs after the fields above, so the sample wins where both set the same key. If there is no
    // entry for this id and verdict, the chain of lookups ends in an empty object and nothing is
    // added.
    for (auto it = after.begin(); it != after.end(); ++it) {
        moment.insert(it.key(), it.value());
    }
    // Qt's JSON types hold values, not references: the card has to go back into the list and the
    // list back into state_, or the change is lost.
    list[index] = moment;
    state_.moments.insert(QStringLiteral("moments"), list);
    return ServiceReply::json(withOk({{QStringLiteral("moments"), deck()}}));
}

// Notes the user's chosen move on a card, repeats it on the anchor cards and returns the updated
// deck. Any kind of card may take a commitment.
ServiceReply SampleAccount::commit(const QString& id, const QJsonObject& body) {
    QJsonArray list = state_.moments.value(QStringLiteral("moments")).toArray();
    const int index = switches_.emptyDeck ? -1 : indexWithId(list, id);
    if (index < 0) {
        return ServiceReply::error(404, QStringLiteral("moment not found"));
    }
    // Text that is missing, not a string or only spaces ends up empty here and is refused. What is
    // stored is the trimmed form.
    const QString text = body.value(QStringLiteral("text")).toString().trimmed();
    if (text.isEmpty()) {
        return ServiceReply::error(400, QStringLiteral("name one move"));
    }
    QJsonObject moment = list[index].toObject();
    // insert() overwrites, so a second commitment replaces the first together with its time.
    moment.insert(QStringLiteral("commitment"),
                  QJsonObject{{QStringLiteral("text"), text}, {QStringLiteral("at"), nowIso()}});
    moment.remove(QStringLiteral("commit_prompt"));
    // Has to come before the loop, which reads the cards from list again. If the card is itself an
    // anchor, storing it afterwards would wipe out the recall text the loop had just added.
    list[index] = moment;
    // The compass card brings the move back up until the next one is named.
    for (qsizetype i = 0; i < list.size(); ++i) {
        QJsonObject other = list[i].toObject();
        if (other.value(QStringLiteral("kind")).toString() == QLatin1String("anchor")) {
            other.insert(QStringLiteral("commitment_recall"),
                         QStringLiteral("this week's move: ") + text);
            list[i] = other;
        }
    }
    state_.moments.insert(QStringLiteral("moments"), list);
    return ServiceReply::json(withOk({{QStringLiteral("moments"), deck()}}));
}

// Adds a reply to a card. Unlike readCheck() and commit() it answers with ok alone, so the client
// sees the change when it next asks for the moments.
ServiceReply SampleAccount::reply(const QString& id, const QJsonObject& body) {
    QJsonArray list = state_.moments.value(QStringLiteral("moments")).toArray();
    const int index = switches_.emptyDeck ? -1 : indexWithId(list, id);
    if (index < 0) {
        return ServiceReply::error(404, QStringLiteral("moment not found"));
    }
    const QString text = body.value(QStringLiteral("body")).toString().trimmed();
    if (text.isEmpty()) {
        return ServiceReply::error(400, QStringLiteral("the reply is empty"));
    }
    QJsonObject moment = list[index].toObject();
    // A card without replies gives an empty array, so the first reply starts the list.
    QJsonArray replies = moment.value(QStringLiteral("replies")).toArray();
    replies.append(QJsonObject{{QStringLiteral("body"), text}, {QStringLiteral("at"), nowIso()}});
    moment.insert(QStringLiteral("replies"), replies);
    // A reply to the compass card is the user's compass in their own words.
    if (moment.value(QStringLiteral("kind")).toString() == QLatin1String("anchor")) {
        // The anchor's own text is overwritten, while each reply also stays in the list above;
        // only reset() brings back the sample text. The hint goes because the user has now
        // answered it.
        moment.insert(QStringLiteral("body"), text);
        moment.remove(QStringLiteral("compass_hint"));
    }
    list[index] = moment;
    state_.moments.insert(QStringLiteral("moments"), list);
    return ServiceReply::json(withOk({}));
}

// Both outcomes have status 200. The client tells them apart by the empty proposal, which comes
// with a reason. Nothing is stored: a proposal changes the card only if it is sent back as a
// reply.
ServiceReply SampleAccount::proposeCompass() {
    if (switches_.emptyDeck || !switches_.compassProposal) {
        return ServiceReply::json(
            QJsonObject{{QStringLiteral("proposal"), QString()},
                        {QStringLiteral("reason"), QStringLiteral("not_enough_signal")}});
    }
    return ServiceReply::json(
        QJsonObject{{QStringLiteral("proposal"),
                     state_.moments.value(QStringLiteral("compass_proposal")).toString()}});
}

// --- onboarding ---

QJsonObject SampleAccount::onboardingObject() const {
    const QJsonArray questions = state_.onboarding.value(QStringLiteral("questions")).toArray();
    const int total = int(questions.size());
    // With three questions, steps 0 to 2 ask and step 3 is complete, reported as 3 of 3. The test
    // also guards the lookup below, as an incomplete step is always smaller than total. A sample
    // without questions is complete from the start.
    const bool complete = switches_.onboardingComplete || state_.onboardingStep >= total;
    return shown(QJsonObject{{QStringLiteral("complete"), complete},
                             {QStringLiteral("question"),
                              complete ? QString() : questions[state_.onboardingStep].toString()},
                             {QStringLiteral("progress"), complete ? total : state_.onboardingStep},
                             {QStringLiteral("total"), total}})
        .toObject();
}

ServiceReply SampleAccount::onboardingStatus() const {
    return ServiceReply::json(onboardingObject());
}

// Takes one answer or a skip, moves on by one step and returns the next question in the same shape
// as onboardingStatus().
ServiceReply SampleAccount::submitOnboarding(const QJsonObject& body) {
    // Asking the same object the client sees makes the onboarding_complete switch count here as
    // well. The refusal has status 200 with ok false, unlike the 400 for a request that lacks an
    // answer.
    if (onboardingObject().value(QStringLiteral("complete")).toBool()) {
        return ServiceReply::json(QJsonObject{
            {QStringLiteral("ok"), false},
            {QStringLiteral("error"), QStringLiteral("onboarding is already complete")}});
    }
    const bool skip = body.value(QStringLiteral("skip")).toBool();
    const QJsonValue answer = body.value(QStringLiteral("answer"));
    if (!skip && !answer.isString()) {
        return ServiceReply::error(400, QStringLiteral("send an answer or skip"));
    }
    QJsonArray answers = state_.onboarding.value(QStringLiteral("answers")).toArray();
    // A skip is stored as null, so that the answers stay in line with the questions by position.
    // It wins if an answer was sent as well, while an empty string counts as an answer.
    answers.append(skip ? QJsonValue() : answer);
    state_.onboarding.insert(QStringLiteral("answers"), answers);
    ++state_.onboardingStep;
    return ServiceReply::json(withOk(onboardingObject()));
}

// --- today ---

QJsonObject SampleAccount::todayPayload() const {
    // The stored day is left alone while the switch is on, so its items come back when it is
    // turned off. The empty day takes its preferences from state_, which keeps a changed setting
    // visible.
    if (!switches_.emptyToday) {
        return shown(state_.today).toObject();
    }
    // A new account's day: nothing read yet, only the user's own preference.
    return {{QStringLiteral("stats"), QJsonObject{{QStringLiteral("read_count"), 0},
                                                  {QStringLiteral("surfaced"), 0},
                                                  {QStringLiteral("suppressed"), 0}}},
            {QStringLiteral("prefs"), state_.today.value(QStringLiteral("prefs"))},
            {QStringLiteral("done"), true}};
}

ServiceReply SampleAccount::today() const {
    return ServiceReply::json(todayPayload());
}

// Either changes the morning preference or takes one item off the day. Removing an item also
// adjusts the counts and, for a dismissal, what the service knows; the reply carries the whole new
// day.
ServiceReply SampleAccount::todayUpdate(const QJsonObject& body) {
    const QString action = body.value(QStringLiteral("action")).toString();
    // Handled before the check for an empty day, so a new account can change the preference too.
    if (action == QLatin1String("set_morning")) {
        const QJsonValue enabled = body.value(QStringLiteral("morning_text"));
        if (!enabled.isBool()) {
            return ServiceReply::error(400, QStringLiteral("morning_text must be true or false"));
        }
        QJsonObject prefs = state_.today.value(QStringLiteral("prefs")).toObject();
        prefs.insert(QStringLiteral("morning_text"), enabled);
        state_.today.insert(QStringLiteral("prefs"), prefs);
        return ServiceReply::json(withOk({{QStringLiteral("today"), todayPayload()}}));
    }
    if (action != QLatin1String("done") && action != QLatin1String("wrong") &&
        action != QLatin1String("not_important")) {
        return ServiceReply::error(400, QStringLiteral("unknown action"));
    }

    // The items are still in state_, but the client has been shown none, so each id is treated as
    // gone.
    if (switches_.emptyToday) {
        return ServiceReply::error(404, QStringLiteral("that item is no longer on today"));
    }
    const QString itemId = body.value(QStringLiteral("item_id")).toString();
    QJsonObject item;
    const QJsonObject frog = state_.today.value(QStringLiteral("frog")).toObject();
    QJsonArray supports = state_.today.value(QStringLiteral("supports")).toArray();
    // The frog is tried first and wins if a support has the same id. An absent frog reads as an
    // empty object whose id is empty text, so without the first test it would match a request that
    // names no item.
    if (!frog.isEmpty() && todayItemId(frog) == itemId) {
        item = frog;
        state_.today.remove(QStringLiteral("frog"));
    } else {
        for (qsizetype i = 0; i < supports.size(); ++i) {
            if (todayItemId(supports[i].toObject()) == itemId) {
                item = supports[i].toObject();
                // Only the first match is taken. Leaving the loop at once matters because
                // removeAt() shifts the entries behind it.
                supports.removeAt(i);
                break;
            }
        }
        // Still empty means that neither the frog nor a support matched; nothing in state_ has
        // been changed yet.
        if (item.isEmpty()) {
            return ServiceReply::error(404, QStringLiteral("that item is no longer on today"));
        }
        state_.today.insert(QStringLiteral("supports"), supports);
    }

    QJsonObject stats = state_.today.value(QStringLiteral("stats")).toObject();
    // The count comes from the sample and need not agree with the number of items, so it is held
    // at 0 instead of going negative.
    stats.insert(QStringLiteral("surfaced"),
                 std::max(0, stats.value(QStringLiteral("surfaced")).toInt() - 1));
    if (action != QLatin1String("done")) {
        // Dismissing an item teaches the service to fade things like it: it shows up on Know.
        stats.insert(QStringLiteral("suppressed"),
                     stats.value(QStringLiteral("suppressed")).toInt() + 1);
        QJsonArray vetoes = state_.knows.value(QStringLiteral("vetoes")).toArray();
        // The newest veto goes to the front. Label and source are copied from the item because it
        // is no longer on the day, and the label is what forget_taste_label later uses to find the
        // entry again.
        vetoes.prepend(
            QJsonObject{{QStringLiteral("label"), item.value(QStringLiteral("label"))},
                        {QStringLiteral("action"), action},
                        {QStringLiteral("source"), item.value(QStringLiteral("source")).toString()},
                        {QStringLiteral("at"), nowIso()}});
        state_.knows.insert(QStringLiteral("vetoes"), vetoes);
        QJsonObject training = state_.knows.value(QStringLiteral("training")).toObject();
        training.insert(QStringLiteral("wrong_or_faded"),
                        training.value(QStringLiteral("wrong_or_faded")).toInt() + 1);
        state_.knows.insert(QStringLiteral("training"), training);
    }
    state_.today.insert(QStringLiteral("stats"), stats);
    // supports already lacks the removed item, or is the full list if the frog was taken. With a
    // frog and one support left, the first removal leaves the day open and the second marks it
    // done, in whichever order they go.
    if (!state_.today.contains(QStringLiteral("frog")) && supports.isEmpty()) {
        state_.today.insert(QStringLiteral("done"), true);
    }
    return ServiceReply::json(withOk({{QStringLiteral("today"), todayPayload()}}));
}

// --- provenance and sync status ---

ServiceReply SampleAccount::provenance(const ServiceRequest& request) const {
    const QString nodeId = request.queryValue(QStringLiteral("node_id"));
    if (nodeId.isEmpty()) {
        return ServiceReply::error(400, QStringLiteral("node_id is required"));
    }
    int depth = defaultTraceDepth;
    const QString depthText = request.queryValue(QStringLiteral("max_depth"));
    if (!depthText.isEmpty()) {
        bool ok = false;
        depth = depthText.toInt(&ok);
        // Text that is not a number leaves ok false and is refused together with numbers out of
        // range, instead of falling back to the default.
        if (!ok || depth < 1 || depth > 20) {
            return ServiceReply::error(400, QStringLiteral("max_depth must be from 1 to 20"));
        }
    }
    // The first step is the node itself; max_depth counts the hops after it.
    const QJsonArray all = state_.provenance.value(QStringLiteral("traces"))
                               .toObject()
                               .value(nodeId)
                               .toObject()
                               .value(QStringLiteral("steps"))
                               .toArray();
    QJsonArray steps;
    // The bound is inclusive, so depth + 1 steps fit: the default of 5 returns up to six, and
    // max_depth 1 returns the node and one hop. A node without a trace has an empty list, which
    // gives status 200 with no steps.
    for (qsizetype i = 0; i < all.size() && i <= depth; ++i) {
        steps.append(all[i]);
    }
    return ServiceReply::json(
        QJsonObject{{QStringLiteral("node_id"), nodeId}, {QStringLiteral("steps"), shown(steps)}});
}

ServiceReply SampleAccount::syncStatus() const {
    // The sample holds both states side by side and the switch merely picks one. If the picked
    // entry is missing, the answer is an empty object.
    return ServiceReply::json(state_.syncStatus
                                  .value(switches_.imessageConnected
                                             ? QStringLiteral("connected")
                                             : QStringLiteral("disconnected"))
                                  .toObject());
}

// --- know ---

QJsonObject SampleAccount::knowsPayload() const {
    return shown(state_.knows).toObject();
}

ServiceReply SampleAccount::knows() const {
    return ServiceReply::json(knowsPayload());
}

// Each action either returns an error before it stores anything or falls through to the shared
// reply at the end, which carries the whole updated payload.
ServiceReply SampleAccount::knowsUpdate(const QJsonObject& body) {
    const QString action = body.value(QStringLiteral("action")).toString();
    if (action == QLatin1String("set_intent")) {
        const QString intent = body.value(QStringLiteral("intent")).toString().trimmed();
        if (intent.isEmpty()) {
            return ServiceReply::error(400, QStringLiteral("the intent is empty"));
        }
        state_.knows.insert(QStringLiteral("intent"), intent);
        // Today weights the day toward the same intent.
        state_.today.insert(QStringLiteral("declared"), intent);
    } else if (action == QLatin1String("forget_belief")) {
        const auto nodeId = JsonFile::integralValue(body.value(QStringLiteral("node_id")));
        if (!nodeId) {
            return ServiceReply::error(400, QStringLiteral("node_id must be an integer"));
        }
        QJsonArray beliefs = state_.knows.value(QStringLiteral("beliefs")).toArray();
        const auto found = std::find_if(beliefs.begin(), beliefs.end(), [&](const QJsonValue& b) {
            // beliefId() reads 12 and "12" alike, so both match node_id 12. An unreadable id gives
            // none, which never equals nodeId, because that holds a value by now.
            return beliefId(b.toObject().value(QStringLiteral("id"))) == nodeId;
        });
        if (found == beliefs.end()) {
            return ServiceReply::error(404, QStringLiteral("no such belief"));
        }
        beliefs.erase(found);
        state_.knows.insert(QStringLiteral("beliefs"), beliefs);
    } else if (action == QLatin1String("forget_taste_label")) {
        const QJsonValue label = body.value(QStringLiteral("label"));
        QJsonObject taste = state_.knows.value(QStringLiteral("taste")).toObject();
        QJsonArray labels = taste.value(QStringLiteral("fade_labels")).toArray();
        const qsizetype before = labels.size();
        // Goes backwards so that removeAt() does not shift entries still to be visited; walking
        // forwards would skip the second of two equal neighbours. All copies of the label are
        // removed.
        for (qsizetype i = labels.size() - 1; i >= 0; --i) {
            if (labels[i] == label) {
                labels.removeAt(i);
            }
        }
        // An unchanged size means the label was not there. labels is a copy, so returning here
        // leaves the stored list whole, even if a label that is not text had matched something.
        if (!label.isString() || labels.size() == before) {
            return ServiceReply::error(404, QStringLiteral("no such label"));
        }
        taste.insert(QStringLiteral("fade_labels"), labels);
        state_.knows.insert(QStringLiteral("taste"), taste);
        // Forgetting a label also drops the vetoes that taught it.
        QJsonArray vetoes = state_.knows.value(QStringLiteral("vetoes")).toArray();
        for (qsizetype i = vetoes.size() - 1; i >= 0; --i) {
            // Matches by label alone, so it drops vetoes that came with the sample as well as
            // those added by todayUpdate(), whichever action they record. Finding none is not an
            // error.
            if (vetoes[i].toObject().value(QStringLiteral("label")) == label) {
                vetoes.removeAt(i);
            }
        }
        state_.knows.insert(QStringLiteral("vetoes"), vetoes);
    } else {
        return ServiceReply::error(400, QStringLiteral("unknown action"));
    }
    return ServiceReply::json(withOk({{QStringLiteral("knows"), knowsPayload()}}));
}

// --- what the switches let out ---

QJsonValue SampleAccount::shown(const QJsonValue& payload) const {
    // Changes only the outgoing value, so the switch can be turned on and off without leaving
    // hostile text in state_. The port has to be known by then, because it becomes part of the
    // image address.
    return switches_.hostileText ? HostileText::apply(payload, ownPort_) : payload;
}

// --- capture ---

ServiceReply SampleAccount::capture(const QJsonObject& body) {
    // The content is only tested for being more than spaces. It is not stored, so a capture
    // changes no later answer.
    const QString content = body.value(QStringLiteral("content")).toString().trimmed();
    if (content.isEmpty()) {
        return ServiceReply::error(400, QStringLiteral("nothing to capture"));
    }
    return ServiceReply::json(
        withOk({{QStringLiteral("reply"), QStringLiteral("caught it. orlune will fold this into "
                                                         "tonight's read.")}}));
}
