// Times reading a large deck of moments, compact as the service sends it: QJsonDocument::fromJson
// of the bytes alone against fromJson plus the records, in the same run, and prints the ratio of
// the medians.
//   bench_records [moments, default 2000] [runs, default 31]
#include "JsonRead.h"
#include "Measure.h"
#include "ThreadMoment.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

} // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 31;
    if (count < 1 || runs < 1) {
        std::fprintf(stderr, "usage: bench_records [moments] [runs]\n");
        return 2;
    }

    QJsonArray moments;
    for (int i = 0; i < count; ++i) {
        moments.append(moment(i));
    }
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{u"moments"_s, moments}, {u"recompiled"_s, false}})
            .toJson(QJsonDocument::Compact);

    using Clock = std::chrono::steady_clock;
    const auto elapsedMs = [](Clock::time_point start) {
        return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    };
    std::vector<double> baseline;
    std::vector<double> records;
    qsizetype kept = 0;
    // Alternate the two measurements so drift in the machine's load hits both alike. Each one's
    // results are freed after its clock stops and before the other starts.
    for (int run = 0; run < runs; ++run) {
        {
            const auto start = Clock::now();
            const QJsonObject plain = QJsonDocument::fromJson(bytes).object();
            baseline.push_back(elapsedMs(start));
            if (plain.isEmpty()) {
                return 1;
            }
        }
        {
            const auto start = Clock::now();
            const QJsonObject answer = QJsonDocument::fromJson(bytes).object();
            const QList<ThreadMoment> deck =
                ThreadMoment::parseList(JsonRead::objects(answer, u"moments"));
            records.push_back(elapsedMs(start));
            kept = deck.size();
        }
    }
    if (kept != count) {
        std::fprintf(stderr, "parsed %lld of %d moments\n", static_cast<long long>(kept), count);
        return 1;
    }

    const double base = bench::median(baseline);
    const double full = bench::median(records);
    std::printf("deck of %d moments, %.1f MB of JSON, %d runs\n", count, bytes.size() / 1e6, runs);
    bench::report("fromJson + records vs fromJson (median)", full, base, "ms");
    return full / base <= 2.0 ? 0 : 1;
}
