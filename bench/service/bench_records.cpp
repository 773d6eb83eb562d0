// Times reading large decks of moments, compact as the service sends them: QJsonDocument::fromJson
// of the bytes alone against fromJson plus the records, in the same run, in pairs. Prints for each
// deck the medians and the median of the pairs' ratios, which is held against the limit, and how
// that ratio changes from the smallest deck to the largest.
//   bench_records [moments[:runs]]...   (default 1800:21 4000:15 17500:9)
#include "JsonRead.h"
#include "Measure.h"
#include "ThreadMoment.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

QString words(int seed, int count) {
    static const char* const vocabulary[] = {"you",  "kept", "coming", "back", "to",     "the",
                                             "move", "late", "nights", "with", "Ana",    "café",
                                             "week", "rest", "and",    "work", "always", "friday"};
    QStringList parts;
    for (int i = 0; i < count; ++i) {
        parts.append(QString::fromUtf8(vocabulary[(seed * 7 + i * 13) % 18]));
    }
    return parts.join(u' ');
}

// One moment with every member the service sends, alternating the two kinds the deck shows.
QJsonObject moment(int index) {
    QJsonArray receipts;
    for (int r = 0; r < 3; ++r) {
        receipts.append(QJsonObject{{u"kind"_s, r == 0 ? u"imessage"_s : u"calendar"_s},
                                    {u"when"_s, u"Tuesday"_s},
                                    {u"from"_s, u"Ana"_s},
                                    {u"proof_type"_s, u"quote"_s},
                                    {u"proof_strength"_s, u"strong"_s},
                                    {u"claim_support"_s, u"direct"_s},
                                    {u"supports"_s, words(index + r, 4)},
                                    {u"text"_s, words(index * 3 + r, 24)}});
    }
    const QJsonObject sheet{{u"what_we_saw"_s, words(index, 30)},
                            {u"read"_s, words(index + 1, 30)},
                            {u"lens"_s, u"energy"_s},
                            {u"meta"_s, QJsonObject{{u"trace_node_id"_s, u"node-%1"_s.arg(index)},
                                                    {u"alignment"_s, u"toward"_s}}},
                            {u"receipts"_s, receipts}};
    return QJsonObject{
        {u"id"_s, u"moment-%1"_s.arg(index)},
        {u"kind"_s, index % 2 ? u"weave"_s : u"anchor"_s},
        {u"chip"_s, u"tuesday"_s},
        {u"heading"_s, words(index, 6)},
        {u"body"_s, words(index + 2, 60)},
        {u"thread_type"_s, u"pattern"_s},
        {u"card_role"_s, index % 2 ? u"week"_s : u"compass"_s},
        {u"vote_prompt"_s, u"does this land?"_s},
        {u"advance_hint"_s, u"swipe for more"_s},
        {u"user_vote"_s, u"yes"_s},
        {u"vote_feedback"_s, u"noted"_s},
        {u"friction_face"_s, QJsonObject{{u"inferred"_s, u"tired"_s},
                                         {u"felt"_s, u"restless"_s},
                                         {u"collision"_s, true}}},
        {u"compass_drift"_s,
         QJsonObject{{u"total"_s, 6},
                     {u"toward"_s, 4},
                     {u"away"_s, 2},
                     {u"streak"_s, 3},
                     {u"streak_direction"_s, u"toward"_s},
                     {u"marks"_s, QJsonArray{u"t"_s, u"t"_s, u"a"_s, u"t"_s, u"a"_s, u"t"_s}},
                     {u"summary"_s, words(index, 8)}}},
        {u"convergence"_s, QJsonObject{{u"weeks_tracked"_s, 4},
                                       {u"toward"_s, 3},
                                       {u"away"_s, 1},
                                       {u"streak"_s, 2},
                                       {u"direction"_s, u"narrowing"_s},
                                       {u"summary"_s, words(index + 3, 8)}}},
        {u"facet_convergence"_s, QJsonArray{QJsonObject{{u"facet"_s, u"sleep"_s},
                                                        {u"summary"_s, words(index, 5)},
                                                        {u"streak_dir"_s, u"toward"_s},
                                                        {u"direction"_s, u"narrowing"_s}},
                                            QJsonObject{{u"facet"_s, u"work"_s},
                                                        {u"summary"_s, words(index + 1, 5)},
                                                        {u"streak_dir"_s, u"away"_s},
                                                        {u"direction"_s, u"widening"_s}}}},
        {u"read_prompt"_s, u"is this right?"_s},
        {u"read_checked"_s, true},
        {u"read_check"_s, QJsonObject{{u"verdict"_s, u"sharp"_s}}},
        {u"read_feedback"_s, u"thanks"_s},
        {u"read_sharpness"_s, u"high"_s},
        {u"compass_hint"_s, words(index, 10)},
        {u"commit_prompt"_s, u"what will you try?"_s},
        {u"commitment"_s, QJsonObject{{u"text"_s, words(index + 4, 6)}}},
        {u"commitment_recall"_s, words(index + 5, 10)},
        {u"sheet"_s, sheet}};
}

// The deck's answer as the service sends it: compact JSON.
QByteArray deckBytes(int count) {
    QJsonArray moments;
    for (int i = 0; i < count; ++i) {
        moments.append(moment(i));
    }
    return QJsonDocument(QJsonObject{{u"moments"_s, moments}, {u"recompiled"_s, false}})
        .toJson(QJsonDocument::Compact);
}

struct Deck {
    int moments = 0;
    int runs = 0;
};

struct Result {
    double megabytes = 0;
    double baseline = 0;
    double records = 0;
    // The median of each pair's ratio: the machine's speed drifts, and one pair is timed within a
    // second, so its two runs see the same machine where two medians may not.
    double ratio = 0;
};

// Medians in milliseconds, or none when the records did not keep every moment.
std::optional<Result> measure(const Deck& deck) {
    const QByteArray bytes = deckBytes(deck.moments);
    using Clock = std::chrono::steady_clock;
    const auto elapsedMs = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> baseline;
    std::vector<double> records;
    std::vector<double> ratios;
    qsizetype kept = 0;
    // Alternate the two measurements so drift in the machine's load hits both alike. Each one's
    // results are freed after its clock stops and before the other starts.
    for (int run = 0; run < deck.runs; ++run) {
        {
            const auto start = Clock::now();
            const QJsonObject plain = QJsonDocument::fromJson(bytes).object();
            baseline.push_back(elapsedMs(start));
            if (plain.isEmpty()) {
                return std::nullopt;
            }
        }
        {
            const auto start = Clock::now();
            const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
            const QList<ThreadMoment> parsed =
                ThreadMoment::parseList(JsonRead::objects(answer, u"moments"));
            records.push_back(elapsedMs(start));
            ratios.push_back(records.back() / baseline.back());
            kept = parsed.size();
        }
    }
    if (kept != deck.moments) {
        std::fprintf(stderr, "parsed %lld of %d moments\n", static_cast<long long>(kept),
                     deck.moments);
        return std::nullopt;
    }
    return Result{bytes.size() / 1e6, bench::median(baseline), bench::median(records),
                  bench::median(ratios)};
}

// "moments" or "moments:runs".
std::optional<Deck> deckArgument(const char* text) {
    Deck deck;
    char* end = nullptr;
    deck.moments = static_cast<int>(std::strtol(text, &end, 10));
    deck.runs = 11;
    if (*end == ':') {
        deck.runs = static_cast<int>(std::strtol(end + 1, &end, 10));
    }
    if (*end != '\0' || deck.moments < 1 || deck.runs < 1) {
        return std::nullopt;
    }
    return deck;
}

} // namespace

int main(int argc, char** argv) {
    constexpr double limit = 2.0;
    // About 5, 11 and 50 MB; fewer runs on the larger decks keep the whole run near a minute.
    std::vector<Deck> decks{{1800, 21}, {4000, 15}, {17500, 9}};
    if (argc > 1) {
        decks.clear();
        for (int i = 1; i < argc; ++i) {
            const std::optional<Deck> deck = deckArgument(argv[i]);
            if (!deck) {
                std::fprintf(stderr, "usage: bench_records [moments[:runs]]...\n");
                return 2;
            }
            decks.push_back(*deck);
        }
    }

    bool withinLimit = true;
    std::vector<Result> results;
    for (const Deck& deck : decks) {
        const std::optional<Result> result = measure(deck);
        if (!result) {
            return 1;
        }
        std::printf("deck of %d moments, %.1f MB of JSON, %d runs\n", deck.moments,
                    result->megabytes, deck.runs);
        bench::report("fromJson + records vs fromJson (median)", result->records, result->baseline,
                      "ms");
        std::printf("%-40s ratio %.2f  limit %.1f%s\n", "median of the pairs' ratios",
                    result->ratio, limit, result->ratio <= limit ? "" : "  ABOVE");
        withinLimit = withinLimit && result->ratio <= limit;
        results.push_back(*result);
    }
    if (results.size() > 1) {
        const auto [smallest, largest] = std::minmax_element(
            results.begin(), results.end(),
            [](const Result& a, const Result& b) { return a.megabytes < b.megabytes; });
        std::printf("ratio on the largest deck / ratio on the smallest: %.2f\n",
                    largest->ratio / smallest->ratio);
    }
    std::printf("limit %.1f: %s\n", limit, withinLimit ? "met" : "exceeded");
    return withinLimit ? 0 : 1;
}
