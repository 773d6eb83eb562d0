/*
 * Takes the view through whole user flows and checks both what it shows and what the service
 * received. Each test gets a new service, clock and view from init(), sets the service's switches,
 * then calls start(). Replies arrive through the event loop, so the tests wait for them with the
 * QTRY_ macros, while polls and expiring messages move only when a test advances the clock.
 */
#include "ManualScreenClock.h"
#include "NativeThreadView.h"
#include "SignedInService.h"

#include <QJsonArray>
#include <QTextBoundaryFinder>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Counts characters as a reader sees them, not UTF-16 units: the running woman emoji is five units
// but one cluster. The finder starts at 0 and returns -1 past the end, so "ab" stops at 1 and 2
// and gives 2, and empty text gives 0.
int clusters(const QString& text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) {
        ++count;
    }
    return count;
}

} // namespace

// The Read screen's view-model against the stand-in service over real HTTP, through a compile,
// a read check, a commitment, a compass draft and a reply. Only the clock is the test's.
class ReadServiceTest : public QObject {
    Q_OBJECT

private:
    std::optional<SignedInService> signedIn_;
    // The view runs on this very object, so it is declared before view_ and outlives it.
    ManualScreenClock clock_;
    std::unique_ptr<NativeThreadView> view_;

    // Gives an empty string when no card is active, so a comparison fails instead of dereferencing
    // null.
    QString activeId() const { return view_->active() ? view_->active()->id() : QString(); }

    // Requests of one method and path prefix, as the service saw them.
    QJsonArray requestsTo(const QString& method, const QString& path) {
        // Keeps the service's order. The path is a prefix, so "/api/me/moments" also matches
        // anything below it.
        QJsonArray matching;
        for (const QJsonValue& request : signedIn_->service().requests()) {
            if (request[u"method"_s] == method && request[u"path"_s].toString().startsWith(path)) {
                matching << request;
            }
        }
        return matching;
    }

    void pollOnce() {
        // Five seconds of test time make the next poll due, and it starts inside advance(). The
        // reply is still on its way afterwards, so callers must wait for it.
        clock_.advance(std::chrono::milliseconds(5000));
        QVERIFY(view_->refreshing());
    }

private slots:
    void init() {
        signedIn_.emplace();
        QVERIFY(signedIn_->service().isRunning());
        clock_ = ManualScreenClock();
        view_ = std::make_unique<NativeThreadView>(std::make_shared<ServiceReadClient>(), clock_,
                                                   [] { return FdaStatus::granted; });
    }

    void cleanup() {
        // The view goes before the service it talks to.
        view_.reset();
        signedIn_.reset();
    }

    void compilesThenAnswersEveryCard() {
        // With these switches the compile shows 1/12 after start(), 2/12 after one poll, and is
        // done after the second.
        signedIn_->service().setSwitches({{u"first_compile"_s, 2}, {u"compile_polls"_s, 0}});
        view_->start();
        QTRY_COMPARE(view_->threadStatus(), u"compiling… (1/12)"_s);
        QCOMPARE(view_->content(), NativeThreadView::Content::Empty);
        pollOnce();
        QTRY_COMPARE(view_->threadStatus(), u"compiling… (2/12)"_s);
        pollOnce();
        QTRY_VERIFY(!view_->refreshing());
        QCOMPARE(view_->threadStatus(), u"recompiled · 5 cards"_s);
        QCOMPARE(activeId(), u"anchor-compass"_s);
        // The "recompiled" message lasts three seconds of test time, so it cannot vanish during
        // the waits above.
        clock_.advance(std::chrono::milliseconds(3000));
        QVERIFY(view_->threadStatus().isEmpty());

        // The long strong receipt is quoted cut; the blank strong one before it is passed over.
        MomentDeckModel* deck = view_->deck();
        const QString quote =
            deck->data(deck->index(4), MomentDeckModel::LeadReceiptRole).toString();
        QVERIFY2(quote.startsWith(u"16 km in the rain 🌧️🏃‍♀️"_s), qPrintable(quote));
        QVERIFY(quote.endsWith(u"…"_s));
        // The limit counts the ellipsis: 139 clusters of text plus "…" make 140.
        QCOMPARE(clusters(quote), 140);
        QVERIFY(deck->data(deck->index(3), MomentDeckModel::LeadReceiptRole).toString().isEmpty());

        // Read check, then the commitment it asks for.
        view_->next();
        QCOMPARE(view_->bottomBar(), NativeThreadView::BottomBar::ReadCheck);
        view_->submitReadCheck(u"confirm"_s);
        QTRY_VERIFY(!view_->voting());
        // Answering the check keeps the same card active and only swaps its bottom bar.
        QCOMPARE(activeId(), u"weave-studio-evenings"_s);
        QCOMPARE(view_->bottomBar(), NativeThreadView::BottomBar::Commitment);
        QCOMPARE(view_->commitHeader(), u"one move to protect wheel night this week?"_s);
        // The outer spaces are deliberate: the recall line and the request body below must both
        // have them trimmed.
        view_->setCommitText(u"  keep thursday clear "_s);
        view_->submitCommitment();
        QTRY_VERIFY(!view_->committing());
        QCOMPARE(view_->commitHeader(), u"logged. orlune will hold you to it."_s);
        QCOMPARE(view_->bottomBar(), NativeThreadView::BottomBar::NoBar);

        // The compass: a draft, then the reply that sets it, and the refresh after it.
        view_->previous();
        // The move was logged on the second card but is recalled on the first, the compass.
        QCOMPARE(deck->data(deck->index(0), MomentDeckModel::CommitmentRecallRole).toString(),
                 u"this week's move: keep thursday clear"_s);
        view_->draftCompass();
        QTRY_VERIFY(!view_->draftingCompass());
        const QString proposal = view_->replyText();
        QVERIFY(proposal.startsWith(u"show up for Teo"_s));
        // The draft is sent exactly as it landed in the reply text, so the card's body can be
        // compared with it after the refresh.
        view_->sendReply();
        QTRY_COMPARE(view_->replyStatus(), u"sent"_s);
        QTRY_VERIFY(!view_->refreshing());
        QCOMPARE(activeId(), u"anchor-compass"_s);
        QCOMPARE(view_->deck()->data(deck->index(0), MomentDeckModel::BodyRole).toString(),
                 proposal);

        const QJsonArray reads =
            requestsTo(u"POST"_s, u"/api/me/moments/weave-studio-evenings/read"_s);
        QCOMPARE(reads.size(), 1);
        QCOMPARE(reads[0][u"body"_s].toString(), u"{\"verdict\":\"confirm\"}"_s);
        const QJsonArray commits =
            requestsTo(u"POST"_s, u"/api/me/moments/weave-studio-evenings/commit"_s);
        QCOMPARE(commits.size(), 1);
        // The quotation marks are part of the search, so a text sent with its padding would not
        // match.
        QVERIFY(commits[0][u"body"_s].toString().contains(u"\"keep thursday clear\""_s));
        QCOMPARE(requestsTo(u"POST"_s, u"/api/me/moments/anchor-compass/reply"_s).size(), 1);
    }

    void refreshKeepsTheActiveCardThroughARecompile() {
        view_->start();
        QTRY_COMPARE(view_->count(), 5);
        view_->next();
        view_->next();
        const QString third = activeId();
        signedIn_->service().setSwitches({{u"compile_polls"_s, 1}});
        view_->refresh();
        QTRY_COMPARE(view_->threadStatus(), u"recompiling… (1/12)"_s);
        // Moving back while the recompile is still running takes the index from 2 to 1. The
        // finished recompile must keep that newer choice, not the card that was active when
        // refresh() began.
        view_->previous();
        pollOnce();
        QTRY_VERIFY(!view_->refreshing());
        QCOMPARE(view_->threadStatus(), u"recompiled · 5 cards"_s);
        QVERIFY(activeId() != third);
        QCOMPARE(view_->index(), 1);
        // One request each for start(), refresh() and the poll.
        QCOMPARE(requestsTo(u"GET"_s, u"/api/me/moments"_s).size(), 3);
    }

    void compassWithoutSignal() {
        signedIn_->service().setSwitches({{u"compass_proposal"_s, false}});
        view_->start();
        QTRY_COMPARE(view_->count(), 5);
        view_->draftCompass();
        QTRY_VERIFY(!view_->draftingCompass());
        // The refusal appears in the thread status, and the reply text stays empty so there is
        // nothing to send by mistake.
        QCOMPARE(view_->threadStatus(), u"not enough yet — write your compass in your own words"_s);
        QVERIFY(view_->replyText().isEmpty());
    }
};

QTEST_GUILESS_MAIN(ReadServiceTest)
#include "tst_readservice.moc"
