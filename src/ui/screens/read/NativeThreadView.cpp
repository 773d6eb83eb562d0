/*
 * Runs the Read screen: it fetches the deck of moments, polls while the service compiles it, and
 * sends the reply, read check, commitment and compass request for the active card. Loads start in
 * loadMoments and come back in deckAnswered, which replaces the deck and either schedules another
 * poll or settles the status line. loadGeneration_ ties an answer to its load: a newer load, or an
 * answered read check or commitment, raises it and older answers are dropped. Drafts are kept by
 * moment id, so they survive moving between cards and a new deck.
 */
#include "NativeThreadView.h"

#include "DiskAccessWording.h"
#include "MomentCard.h"
#include "OrluneNotifications.h"
#include "OrluneTheme.h"
#include "OrluneTokens.h"

#include <QPointer>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The status texts double as state: later code decides whether a line may be cleared by comparing
// with them or by testing prefixes such as "recompiled", "logged" and "edit it". Rewording one
// means changing those tests too.
const QString refreshingStatus = u"refreshing…"_s;
const QString compilingStatus = u"compiling…"_s;
const QString recompilingStatus = u"recompiling…"_s;
const QString upToDateStatus = u"up to date"_s;
const QString loggedStatus = u"logged. orlune will hold you to it."_s;
const QString proposalStatus = u"edit it if you want, then send to set your compass"_s;
const QString notEnoughSignal = u"not_enough_signal"_s;
// An empty id would name another route ("/api/me/moments//read"), so it is never sent.
const QString invalidIdMessage = u"invalid moment id"_s;

QString pollCounter(const QString& status, int polls) {
    return u"%1 (%2/%3)"_s.arg(status).arg(polls).arg(NativeThreadView::maxCompilePolls);
}

// A status that describes a load still going on: left alone, it would stay up after the load
// was overtaken or its polling run ended.
bool isLoadProgress(const QString& status) {
    // The bracket limits the match to a poll counter; a bare "compiling…" or a finished
    // "recompiled · 5 cards" does not match.
    return status == refreshingStatus || status.startsWith(compilingStatus + u" ("_s) ||
           status.startsWith(recompilingStatus + u" ("_s);
}

// The correction keeps its line breaks; only spaces and tabs go at both ends.
QString trimSpacesAndTabs(const QString& text) {
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Blank text moves begin all the way to end, so the second loop does not run and the result is
    // empty, which submitReadCheck refuses to send.
    while (begin < end && blank(text[begin])) {
        ++begin;
    }
    while (end > begin && blank(text[end - 1])) {
        --end;
    }
    return text.sliced(begin, end - begin);
}

// Gives the first moment with this id, or -1 when the deck no longer holds it; callers then choose
// another index.
int positionOf(const QList<ThreadMoment>& moments, const QString& id) {
    const auto found = std::find_if(moments.begin(), moments.end(),
                                    [&](const ThreadMoment& moment) { return moment.id() == id; });
    return found == moments.end() ? -1 : int(found - moments.begin());
}

// Keeps an index inside the deck: the last card when it ran past the end, 0 for no cards.
int clampedIndex(int index, qsizetype count) {
    // With 3 cards, 5 becomes 2 and -1 becomes 0. With no cards, 0 takes this branch and max(-1,
    // 0) gives 0.
    if (index >= count) {
        return std::max(int(count) - 1, 0);
    }
    return std::max(index, 0);
}

} // namespace

// The client parameter is moved into client_, so sheet_ and onboarding_ are built from the member
// instead. Members initialise in declaration order, so client_ must stay declared ahead of both.
NativeThreadView::NativeThreadView(std::shared_ptr<ReadClient> client, ScreenClock& clock,
                                   std::function<FdaStatus()> diskAccess,
                                   std::shared_ptr<ShareDialogs> shareDialogs, QObject* parent)
    : QObject(parent), client_(std::move(client)), clock_(clock),
      diskAccess_(std::move(diskAccess)), sheet_(client_), onboarding_(client_),
      share_(clock, std::move(shareDialogs)) {
    // Goes straight to reload, without the refreshing_ test that refresh() makes, so a
    // notification starts a new load even while one is running; the raised generation then drops
    // the older answer.
    connect(OrluneNotifications::instance(), &OrluneNotifications::orluneRefreshThread, this,
            [this] { reload(true); });
}

QString NativeThreadView::sentStatus() {
    return u"sent"_s;
}

// Takes the tone as a plain int, the form in which the deck model hands tones to QML. A value
// outside the enum matches no case and gets the secondary colour.
QColor NativeThreadView::toneColor(int tone) const {
    switch (MomentCard::Tone(tone)) {
    case MomentCard::Tone::Accent:
        return OrluneTheme::accent();
    case MomentCard::Tone::Widening:
        return OrluneTheme::widening();
    case MomentCard::Tone::Secondary:
        break;
    }
    return OrluneTheme::textSecondary();
}

// --- loading ---

void NativeThreadView::start() {
    onboarding_.load();
    loadMoments(false, std::nullopt, false);
    // The flag is set whatever the disk access turns out to be, so a later start() neither asks
    // for this purpose again nor sends the user to Connect a second time.
    if (!didNudgeConnect_) {
        didNudgeConnect_ = true;
        if (diskAccess_() == FdaStatus::denied) {
            OrluneNotifications::postShowConnect();
        }
    }
}

// refreshing_ stays true through a whole polling run, so calls are ignored until the run ends.
void NativeThreadView::refresh() {
    if (!refreshing_) {
        reload(true);
    }
}

// Unlike refresh(), this does not hold on to the active card: with no id to preserve, deckAnswered
// goes back to the first one.
void NativeThreadView::loadThread() {
    if (!refreshing_) {
        reload(false);
    }
}

void NativeThreadView::reload(bool keepActive) {
    const ThreadMoment* current = keepActive ? active() : nullptr;
    loadMoments(true, current ? std::optional(current->id()) : std::nullopt, false);
}

void NativeThreadView::openConnect() {
    OrluneNotifications::postShowConnect();
}

void NativeThreadView::loadMoments(bool refresh, const std::optional<QString>& preserveMomentId,
                                   bool isPoll) {
    // A load that is not a poll makes earlier ones stale: if generation 4 is in flight, this one
    // becomes 5 and the answer to 4 is ignored. A forced refresh also starts the poll count
    // afresh.
    if (!isPoll) {
        ++loadGeneration_;
        if (refresh) {
            compilePolls_ = 0;
        }
    }
    // Polls never raise the generation, so a poll carries the one of the load that started its
    // run.
    const quint64 generation = loadGeneration_;
    // refreshing_ covers forced loads and polls, while loading_ is only for a plain load with no
    // cards yet. The deck is left in place in either case, so cards already shown stay visible
    // while waiting.
    refreshing_ = refresh || isPoll;
    loading_ = !refresh && moments().isEmpty() && !isPoll;
    // A poll touches neither text, so the counter set by the previous answer stays up while it
    // runs.
    if (!isPoll) {
        if (refresh) {
            threadStatus_ = refreshingStatus;
        } else {
            errorMessage_.clear();
        }
    }
    emit loadChanged();
    // All of the above is set before the call: "not signed in" answers before it returns.
    client_->fetchMoments(refresh, [self = QPointer(this), generation, preserveMomentId, refresh,
                                    isPoll](const Result<ReadClient::Deck, APIError>& result) {
        if (self) {
            self->deckAnswered(result, generation, preserveMomentId, refresh, isPoll);
        }
    });
}

void NativeThreadView::deckAnswered(const Result<ReadClient::Deck, APIError>& result,
                                    quint64 generation,
                                    const std::optional<QString>& preserveMomentId, bool refresh,
                                    bool isPoll) {
    // This test comes before any change of state, because the flags and status now belong to the
    // newer load or to the action that replaced this one.
    if (generation != loadGeneration_) {
        return;
    }
    loading_ = false;

    if (!result.ok()) {
        const QString message = result.error().message;
        // A failure ends the polling run but leaves the deck alone. The message goes both to the
        // status line and to errorMessage_, which emptyMessage() prefers when there are no cards.
        refreshing_ = false;
        compilePolls_ = 0;
        errorMessage_ = message.toLower().contains(u"timed out"_s)
                            ? u"orlune took too long, tap load thread to retry"_s
                            : message;
        threadStatus_ = message;
        emit loadChanged();
        return;
    }

    const ReadClient::Deck& answer = result.value();
    // The preserved card wins wherever it now stands. Without it a forced refresh starts at the
    // first card, while a plain load or poll stays at the same position, clamped: position 4 in a
    // new deck of 3 becomes 2.
    int index = index_;
    const int preserved = preserveMomentId ? positionOf(answer.moments, *preserveMomentId) : -1;
    if (preserved >= 0) {
        index = preserved;
    } else if (refresh && !isPoll) {
        index = 0;
    } else {
        index = clampedIndex(index, answer.moments.size());
    }
    setDeck(answer.moments, index);

    // The count is raised before the text is built, so the first wait reads 1 of maxCompilePolls.
    // The generation is passed on unchanged, which keeps the whole run tied to the load that began
    // it.
    const auto keepPolling = [&](const QString& status) {
        ++compilePolls_;
        refreshing_ = true;
        threadStatus_ = pollCounter(status, compilePolls_);
        schedulePoll(generation, preserveMomentId);
    };

    if (!answer.moments.isEmpty()) {
        errorMessage_.clear();
        // With cards to show, only a forced refresh or a poll goes on polling; a plain load
        // settles for the deck it got, even if the service is still compiling.
        if (answer.compiling && compilePolls_ < maxCompilePolls && (refresh || isPoll)) {
            keepPolling(recompilingStatus);
            emit loadChanged();
            return;
        }
        refreshing_ = false;
        compilePolls_ = 0;
        if (answer.recompiled) {
            threadStatus_ = u"recompiled · %1 cards"_s.arg(answer.moments.size());
        } else if (isPoll) {
            // The run is over; a counter still up would claim it goes on.
            if (isLoadProgress(threadStatus_)) {
                threadStatus_.clear();
            }
        } else {
            // Only a forced refresh is confirmed with a status; a plain load leaves the line
            // empty.
            threadStatus_ = refresh ? upToDateStatus : QString();
        }
        if (!threadStatus_.isEmpty() && threadStatus_ != recompilingStatus) {
            scheduleStatusClear();
        }
        emit loadChanged();
        return;
    }

    // An empty deck polls while the service compiles, even after a first load.
    if (answer.compiling && compilePolls_ < maxCompilePolls) {
        keepPolling(compilingStatus);
        errorMessage_.clear();
        emit loadChanged();
        return;
    }
    refreshing_ = false;
    // Still compiling here means that the polls are used up, so the user is asked to retry instead
    // of another poll being scheduled.
    if (answer.compiling) {
        errorMessage_ = u"Thread is compiling on the server. Tap ↻ or wait a few seconds."_s;
        threadStatus_ = compilingStatus;
    } else {
        errorMessage_.clear();
        threadStatus_.clear();
    }
    emit loadChanged();
}

void NativeThreadView::schedulePoll(quint64 generation,
                                    const std::optional<QString>& preserveMomentId) {
    clock_.after(OrluneTokens::compilePoll, this, [this, generation, preserveMomentId] {
        // A load or an answered action may have raised the generation during the wait; polling on
        // would then continue a run that is already over.
        if (generation != loadGeneration_) {
            return;
        }
        // Keep the card the user is on now; they may have moved on since the run started.
        const ThreadMoment* current = active();
        loadMoments(false, current ? std::optional(current->id()) : preserveMomentId, true);
    });
}

void NativeThreadView::scheduleStatusClear() {
    clock_.after(OrluneTokens::deckStatus, this, [this] {
        // The status is tested again when the delay ends, so an error, a poll counter or a compass
        // hint that has taken its place is left alone.
        if (threadStatus_.startsWith(u"recompiled"_s) || threadStatus_ == upToDateStatus) {
            threadStatus_.clear();
            emit loadChanged();
        }
    });
}

// --- the deck ---

void NativeThreadView::setDeck(const QList<ThreadMoment>& moments, int index) {
    // index_ and the model's active index must stay equal, so both are set here and in setIndex
    // before any of this class's signals go out.
    index_ = index;
    deck_.setMoments(moments, index);
    emitAll();
}

void NativeThreadView::setIndex(int index) {
    if (index == index_) {
        return;
    }
    index_ = index;
    deck_.setActiveIndex(index);
    emitAll();
}

// Nearly everything the docks show derives from the active card, so a change of card or deck has
// to announce all the groups at once.
void NativeThreadView::emitAll() {
    emit deckChanged();
    emit loadChanged();
    emit composeChanged();
    emit readCheckChanged();
    emit commitChanged();
    emit compassChanged();
}

// The pointer leads into the deck's own list and must not be used after setDeck replaces it; the
// actions copy the id before sending and work with that afterwards. An index outside the deck
// gives null.
const ThreadMoment* NativeThreadView::active() const {
    if (index_ < 0 || index_ >= count()) {
        return nullptr;
    }
    return &moments()[index_];
}

QString NativeThreadView::activeLabel() const {
    const ThreadMoment* current = active();
    return current ? current->label() : QString();
}

void NativeThreadView::previous() {
    if (canGoPrevious()) {
        setIndex(index_ - 1);
    }
}

void NativeThreadView::next() {
    if (canGoNext()) {
        setIndex(index_ + 1);
    }
}

// Arrow keys are left unhandled while the sheet or the onboarding is up. Otherwise they count as
// handled even at the ends of the deck, where previous() and next() do nothing.
bool NativeThreadView::handleKey(int key) {
    if (sheet_.isOpen() || onboarding_.shown()) {
        return false;
    }
    if (key == Qt::Key_Left) {
        previous();
        return true;
    }
    if (key == Qt::Key_Right) {
        next();
        return true;
    }
    return false;
}

void NativeThreadView::openSheet(int position) {
    if (position >= 0 && position < count()) {
        sheet_.open(moments()[position]);
    }
}

void NativeThreadView::openShareMenu(int position) {
    if (position >= 0 && position < count()) {
        share_.show(SharePicture::contentFor(moments(), moments()[position]));
    }
}

// A weave card moves through its docks in order: the read check until it is answered, then the
// commitment if the card has a prompt, then no bar. Other cards, and no card at all, get the
// compose bar.
NativeThreadView::BottomBar NativeThreadView::bottomBar() const {
    const ThreadMoment* current = active();
    if (!current || current->kind() != "weave"_L1) {
        return BottomBar::Compose;
    }
    if (!current->readChecked()) {
        return BottomBar::ReadCheck;
    }
    return current->commitPrompt().value_or(QString()).isEmpty() ? BottomBar::NoBar
                                                                 : BottomBar::Commitment;
}

NativeThreadView::Content NativeThreadView::content() const {
    if (!moments().isEmpty()) {
        return hasActive() ? Content::Card : Content::Blank;
    }
    return loading_ ? Content::Loading : Content::Empty;
}

QString NativeThreadView::emptyMessage() const {
    // A load error takes precedence; without one the disk access is queried on each call, so the
    // wording follows its current state.
    if (!errorMessage_.isEmpty()) {
        return errorMessage_;
    }
    return DiskAccessWording::readEmptyState(diskAccess_());
}

void NativeThreadView::actionAnswered(const QList<ThreadMoment>& moments, const QString& momentId) {
    // The action's answer is the newest deck there is: a load still in flight would bring back
    // an older one, so it is dropped, and a polling run ends here.
    ++loadGeneration_;
    loading_ = false;
    refreshing_ = false;
    compilePolls_ = 0;
    if (isLoadProgress(threadStatus_)) {
        threadStatus_.clear();
    }
    // The card acted on stays active wherever the new deck puts it. If it is gone, the current
    // position is kept and clamped: position 4 with 3 cards left becomes 2.
    const int position = positionOf(moments, momentId);
    setDeck(moments, clampedIndex(position >= 0 ? position : index_, moments.size()));
}

// --- drafts: each card keeps its own text in each field ---

QString NativeThreadView::draft(const QHash<QString, QString>& drafts) const {
    const ThreadMoment* current = active();
    return current ? drafts.value(current->id()) : QString();
}

// Returns whether the draft changed, so that setters signal only then. Empty text for a card
// without a draft equals the default value and counts as no change. With no active card nothing is
// stored.
bool NativeThreadView::storeDraft(QHash<QString, QString>& drafts, const QString& text) {
    const ThreadMoment* current = active();
    if (!current || drafts.value(current->id()) == text) {
        return false;
    }
    drafts.insert(current->id(), text);
    return true;
}

// --- compose bar ---

QString NativeThreadView::replyText() const {
    return draft(replyDrafts_);
}

void NativeThreadView::setReplyText(const QString& text) {
    if (storeDraft(replyDrafts_, text)) {
        emit composeChanged();
    }
}

QString NativeThreadView::replyPlaceholder() const {
    return canEditReply() ? u"what are you living by? name a couple things…"_s : u"reply…"_s;
}

bool NativeThreadView::canEditReply() const {
    const ThreadMoment* current = active();
    return current && current->canReply();
}

// replying_ is shared by the whole deck, so a reply on its way from one card blocks sending from
// the others too.
bool NativeThreadView::canSendReply() const {
    return canEditReply() && !replying_ && !replyText().trimmed().isEmpty();
}

void NativeThreadView::sendReply() {
    const ThreadMoment* current = active();
    if (!current || !current->canReply() || replying_) {
        return;
    }
    // The id and text are copied because the user may change card, or a load may replace the deck,
    // before the answer arrives.
    const QString id = current->id();
    const QString text = replyDrafts_.value(id).trimmed();
    if (text.isEmpty()) {
        return;
    }
    if (id.isEmpty()) {
        replyStatus_ = invalidIdMessage;
        emit composeChanged();
        return;
    }
    replyStatus_.clear();
    replying_ = true;
    emit composeChanged();
    client_->reply(
        id, text,
        [self = QPointer(this), id, text](const Result<std::monostate, APIError>& result) {
            if (!self) {
                return;
            }
            self->replying_ = false;
            if (!result.ok()) {
                self->replyStatus_ = result.error().message;
                emit self->composeChanged();
                return;
            }
            // Text typed while the reply was on its way stays.
            if (self->replyDrafts_.value(id).trimmed() == text) {
                self->replyDrafts_.remove(id);
            }
            self->replyStatus_ = sentStatus();
            emit self->composeChanged();
            // A reply is answered without a deck, unlike a read check or commitment, so a forced
            // load fetches the new one and returns to the card replied to.
            self->loadMoments(true, id, false);
            self->clock_.after(OrluneTokens::actionStatus, self, [view = self.data()] {
                // Cleared only if it still says "sent", so an error from a later reply stays up.
                if (view->replyStatus_ == sentStatus()) {
                    view->replyStatus_.clear();
                    emit view->composeChanged();
                }
            });
        });
}

// --- read-check dock ---

QString NativeThreadView::readCheckHeader() const {
    // The status of the last vote takes the place of the prompt until the next submission clears
    // it.
    if (!voteStatus_.isEmpty()) {
        return voteStatus_;
    }
    const ThreadMoment* current = active();
    const QString prompt = current ? current->readPrompt().value_or(QString()) : QString();
    return prompt.isEmpty() ? u"does this land?"_s : prompt;
}

bool NativeThreadView::correcting() const {
    const ThreadMoment* current = active();
    return current && correcting_.contains(current->id());
}

QString NativeThreadView::correctionText() const {
    return draft(correctionDrafts_);
}

void NativeThreadView::setCorrectionText(const QString& text) {
    if (storeDraft(correctionDrafts_, text)) {
        emit readCheckChanged();
    }
}

void NativeThreadView::startCorrecting() {
    const ThreadMoment* current = active();
    if (!current || current->kind() != "weave"_L1 || correcting_.contains(current->id())) {
        return;
    }
    correcting_.insert(current->id());
    emit readCheckChanged();
}

void NativeThreadView::submitReadCheck(const QString& verdict) {
    const ThreadMoment* current = active();
    if (!current || current->kind() != "weave"_L1 || voting_) {
        return;
    }
    const QString id = current->id();
    std::optional<QString> correction;
    // Only "correct" carries text and it must not be blank; "confirm" sends no correction, and any
    // other verdict is ignored.
    if (verdict == "correct"_L1) {
        correction = trimSpacesAndTabs(correctionDrafts_.value(id));
        if (correction->isEmpty()) {
            return;
        }
    } else if (verdict != "confirm"_L1) {
        return;
    }
    if (id.isEmpty()) {
        voteStatus_ = invalidIdMessage;
        emit readCheckChanged();
        return;
    }
    voting_ = true;
    voteStatus_.clear();
    emit readCheckChanged();
    client_->readCheck(id, verdict, correction,
                       [self = QPointer(this), id,
                        correction](const Result<QList<ThreadMoment>, APIError>& result) {
                           if (!self) {
                               return;
                           }
                           self->voting_ = false;
                           // On failure the correction field and its draft are kept, so the user
                           // can send again without retyping.
                           if (!result.ok()) {
                               self->voteStatus_ = result.error().message;
                               emit self->readCheckChanged();
                               return;
                           }
                           self->correcting_.remove(id);
                           // After a correction the draft goes only if it still matches what was
                           // sent. After a confirm the comparison is with an empty string, so a
                           // correction typed but not sent is kept.
                           if (trimSpacesAndTabs(self->correctionDrafts_.value(id)) ==
                               correction.value_or(QString())) {
                               self->correctionDrafts_.remove(id);
                           }
                           // No separate readCheckChanged is needed on success: setDeck, called
                           // from here, emits it with the rest, after voting_ and the draft are up
                           // to date.
                           self->actionAnswered(result.value(), id);
                       });
}

// --- commitment dock ---

QString NativeThreadView::commitHeader() const {
    if (!commitStatus_.isEmpty()) {
        return commitStatus_;
    }
    const ThreadMoment* current = active();
    return current ? current->commitPrompt().value_or(QString()) : QString();
}

QString NativeThreadView::commitText() const {
    return draft(commitDrafts_);
}

void NativeThreadView::setCommitText(const QString& text) {
    if (storeDraft(commitDrafts_, text)) {
        emit commitChanged();
    }
}

bool NativeThreadView::canSendCommit() const {
    return !committing_ && !commitText().trimmed().isEmpty();
}

void NativeThreadView::submitCommitment() {
    const ThreadMoment* current = active();
    if (!current || current->kind() != "weave"_L1 || committing_) {
        return;
    }
    // The same pattern as sendReply: id and trimmed text are fixed now, and the draft is later
    // removed under that id only if it still matches.
    const QString id = current->id();
    const QString text = commitDrafts_.value(id).trimmed();
    if (text.isEmpty()) {
        return;
    }
    if (id.isEmpty()) {
        commitStatus_ = invalidIdMessage;
        emit commitChanged();
        return;
    }
    committing_ = true;
    emit commitChanged();
    client_->commit(
        id, text,
        [self = QPointer(this), id, text](const Result<QList<ThreadMoment>, APIError>& result) {
            if (!self) {
                return;
            }
            self->committing_ = false;
            if (!result.ok()) {
                self->commitStatus_ = result.error().message;
                emit self->commitChanged();
                return;
            }
            if (self->commitDrafts_.value(id).trimmed() == text) {
                self->commitDrafts_.remove(id);
            }
            // Set before actionAnswered so that the commitChanged emitted there already carries
            // the new header.
            self->commitStatus_ = loggedStatus;
            self->actionAnswered(result.value(), id);
            self->clock_.after(OrluneTokens::actionStatus, self, [view = self.data()] {
                // The confirmation hides the card's commit prompt in commitHeader() while it is
                // up, so clearing it brings the prompt back. An error shown in the meantime has
                // another prefix and stays.
                if (view->commitStatus_.startsWith(u"logged"_s)) {
                    view->commitStatus_.clear();
                    emit view->commitChanged();
                }
            });
        });
}

// --- compass drafting ---

QString NativeThreadView::draftLabel() const {
    return draftingCompass_ ? u"reading your life…"_s : u"let orlune draft one →"_s;
}

void NativeThreadView::draftCompass() {
    const ThreadMoment* current = active();
    // The proposal lands in the compose bar of the card that asked for it.
    if (draftingCompass_ || !current || !current->canReply()) {
        return;
    }
    const QString id = current->id();
    draftingCompass_ = true;
    // The compass request reports through the deck's status line rather than replyStatus_, so what
    // stood there is removed first.
    threadStatus_.clear();
    emit compassChanged();
    emit loadChanged();
    client_->proposeCompass([self = QPointer(this), id](const Result<QString, APIError>& result) {
        if (!self) {
            return;
        }
        self->draftingCompass_ = false;
        emit self->compassChanged();
        if (!result.ok()) {
            const QString message = result.error().message;
            // This error arrives as a code rather than a sentence, so it is replaced with advice;
            // other messages are shown as they came.
            self->threadStatus_ = message == notEnoughSignal
                                      ? u"not enough yet — write your compass in your own words"_s
                                      : message;
            emit self->loadChanged();
            return;
        }
        // The proposal becomes an ordinary reply draft that replaces the one stored for this card.
        // Nothing is sent until the user does so through sendReply.
        self->replyDrafts_.insert(id, result.value());
        self->threadStatus_ = proposalStatus;
        emit self->composeChanged();
        emit self->loadChanged();
        self->clock_.after(OrluneTokens::draftStatus, self, [view = self.data()] {
            if (view->threadStatus_.startsWith(u"edit it"_s)) {
                view->threadStatus_.clear();
                emit view->loadChanged();
            }
        });
    });
}
