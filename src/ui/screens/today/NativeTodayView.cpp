/*
 * Turns the service's answers into the strings, maps and flags that QML binds to, and sends the
 * user's actions back through client_. Fetches, feedback and the morning switch all answer with a
 * whole TodayPayload, which replaces payload_; the quick-setup answers go to onboarding_ instead.
 * The getters cache nothing: they derive their values from those two members, the flags and the
 * clock, so a change is seen only once the matching signal goes out. Where a request has a busy
 * flag, it is raised before the call and dropped first in the completion.
 */
#include "NativeTodayView.h"

#include "OrluneNotifications.h"
#include "OrluneTokens.h"

#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// NotImportant leaves the switch and takes the last return, so a value outside the enum would be
// sent as "not_important" too. These strings are the ones TodayClient accepts.
QString actionName(NativeTodayView::Feedback feedback) {
    switch (feedback) {
    case NativeTodayView::Feedback::Done:
        return u"done"_s;
    case NativeTodayView::Feedback::Wrong:
        return u"wrong"_s;
    case NativeTodayView::Feedback::NotImportant:
        break;
    }
    return u"not_important"_s;
}

QString feedbackStatus(NativeTodayView::Feedback feedback) {
    switch (feedback) {
    case NativeTodayView::Feedback::Done:
        return u"marked done"_s;
    case NativeTodayView::Feedback::Wrong:
        return u"got it — less like this tomorrow"_s;
    case NativeTodayView::Feedback::NotImportant:
        break;
    }
    return u"will surface less like this"_s;
}

// Flattens an item and its receipt into one map. The keys are looked up by name at run time, so a
// key renamed here alone gives QML undefined rather than a compile error.
QVariantMap itemMap(const TodayItem& item) {
    return {{u"id"_s, item.id()},
            {u"label"_s, item.label()},
            {u"why"_s, item.why()},
            {u"sourceLabel"_s, item.sourceLabel()},
            {u"receiptSource"_s, item.receipt().source()},
            {u"receiptReason"_s, item.receipt().reason()},
            {u"receiptExcerpt"_s, item.receipt().excerpt()}};
}

} // namespace

NativeTodayView::NativeTodayView(std::shared_ptr<TodayClient> client, ScreenClock& clock,
                                 QObject* parent)
    : QObject(parent), client_(std::move(client)), clock_(clock) {
    connect(OrluneNotifications::instance(), &OrluneNotifications::orluneRefreshThread, this,
            &NativeTodayView::loadToday);
    // The signals in this list share one pointer type because none has parameters; one with
    // parameters could not join it. clockTextChanged itself is left out, as it would trigger
    // itself without end.
    for (const auto changed :
         {&NativeTodayView::loadChanged, &NativeTodayView::payloadChanged,
          &NativeTodayView::expansionChanged, &NativeTodayView::statusChanged,
          &NativeTodayView::morningChanged, &NativeTodayView::onboardingChanged}) {
        connect(this, changed, this, &NativeTodayView::clockTextChanged);
    }
}

// --- loading ---

void NativeTodayView::start() {
    loadOnboarding();
    loadToday();
}

void NativeTodayView::loadToday() {
    // Set before the call: "not signed in" answers before it returns.
    loading_ = true;
    // An earlier failure's text goes now, but payload_ stays, so a refresh keeps the old day on
    // screen until the answer is in.
    errorMessage_.clear();
    emit loadChanged();
    client_->fetchToday([self = QPointer(this)](const Result<TodayPayload, APIError>& result) {
        if (!self) {
            return;
        }
        self->loading_ = false;
        if (result.ok()) {
            self->setPayload(result.value());
            self->setMorningEnabled(result.value().morningText());
        } else {
            self->errorMessage_ = result.error().message;
            // A failed refresh also drops a day that was showing, which is what turns content() to
            // Error.
            self->setPayload(std::nullopt);
        }
        // Emitted last because content() reads both loading_ and payload_ yet notifies through
        // this signal alone; sent earlier, QML would read the old payload.
        emit self->loadChanged();
    });
}

void NativeTodayView::loadOnboarding() {
    client_->fetchOnboarding(
        [self = QPointer(this)](const Result<ThreadOnboardingStatus, APIError>& result) {
            // A failure here is silent: the overlay stays as it was and the day loads regardless.
            if (!self || !result.ok()) {
                return;
            }
            self->onboarding_ = result.value();
            self->showOnboarding_ = !result.value().complete();
            emit self->onboardingChanged();
        });
}

void NativeTodayView::setPayload(const std::optional<TodayPayload>& payload) {
    payload_ = payload;
    emit payloadChanged();
}

// Emits only on a real change, so callers that need morningChanged for another reason, such as
// savingMorning_, must emit it themselves.
void NativeTodayView::setMorningEnabled(bool enabled) {
    if (morningEnabled_ != enabled) {
        morningEnabled_ = enabled;
        emit morningChanged();
    }
}

// A payload wins over the loading flag: Loading needs a fetch under way and no day, Error needs
// neither.
NativeTodayView::Content NativeTodayView::content() const {
    if (payload_) {
        return Content::Day;
    }
    return loading_ ? Content::Loading : Content::Error;
}

QString NativeTodayView::errorText() const {
    return errorMessage_.isEmpty() ? u"could not load today."_s : errorMessage_;
}

// --- what the day shows ---

QString NativeTodayView::headline() const {
    return payload_ ? payload_->headline() : QString();
}

QString NativeTodayView::summary() const {
    return payload_ ? payload_->summary().value_or(QString()) : QString();
}

// Empty in three cases, no day, nothing declared or a blank declaration, so the prefix never
// stands alone.
QString NativeTodayView::declaredLine() const {
    if (!payload_ || !payload_->declared() || payload_->declared()->isEmpty()) {
        return {};
    }
    return u"making room for: "_s + *payload_->declared();
}

QVariantMap NativeTodayView::frog() const {
    return hasFrog() ? itemMap(*payload_->frog()) : QVariantMap();
}

QVariantList NativeTodayView::supports() const {
    QVariantList rows;
    if (payload_) {
        for (const TodayItem& item : payload_->supports()) {
            rows << itemMap(item);
        }
    }
    return rows;
}

QString NativeTodayView::statsLine() const {
    return payload_ ? payload_->statsLine() : QString();
}

// A read count of 0 gives "nothing needs you today.", 1 or more gives "done for today.".
QString NativeTodayView::doneText() const {
    if (!payload_) {
        return {};
    }
    return payload_->readCount() < 1 ? u"nothing needs you today."_s : u"done for today."_s;
}

// The pointer leads into payload_ and is good only until setPayload replaces it, so use it at once
// and don't store it. Null means no day, no hard item for -1, or a row out of range: with two
// supports, rows 0 and 1 are valid and 2 gives null.
const TodayItem* NativeTodayView::itemAt(int row) const {
    if (!payload_) {
        return nullptr;
    }
    if (row == -1) {
        return payload_->frog() ? &*payload_->frog() : nullptr;
    }
    return row >= 0 && row < payload_->supports().size() ? &payload_->supports()[row] : nullptr;
}

void NativeTodayView::toggleItem(int row) {
    const TodayItem* item = itemAt(row);
    if (!item) {
        return;
    }
    // Compared by id and not by row, so after a reload the same item stays open even if it has
    // moved. An empty id still differs from no open item, because the optional is compared.
    if (expandedItemId_ == item->id()) {
        expandedItemId_.reset();
    } else {
        expandedItemId_ = item->id();
    }
    emit expansionChanged();
}

// --- feedback ---

void NativeTodayView::submitItem(int row, Feedback feedback) {
    if (const TodayItem* item = itemAt(row)) {
        submit(*item, feedback);
    }
}

void NativeTodayView::submit(const TodayItem& item, Feedback feedback) {
    client_->submitTodayFeedback(
        item, actionName(feedback),
        [self = QPointer(this), feedback](const Result<TodayPayload, APIError>& result) {
            if (!self) {
                return;
            }
            // On failure the day and the open item stay as they are, so the user can press again.
            if (!result.ok()) {
                self->flashStatus(result.error().message);
                return;
            }
            // The open item is closed before the new day is shown, so no item in it starts out
            // expanded.
            if (self->expandedItemId_) {
                self->expandedItemId_.reset();
                emit self->expansionChanged();
            }
            self->setPayload(result.value());
            self->setMorningEnabled(result.value().morningText());
            self->flashStatus(feedbackStatus(feedback));
        });
}

// --- morning text ---

void NativeTodayView::setMorningByUser(bool enabled) {
    // The second test also stops echoes: when the checkbox follows morningEnabled_ and reports
    // that back, the values match and nothing is sent.
    if (savingMorning_ || enabled == morningEnabled_) {
        return;
    }
    // The switch moves at once, ahead of the answer; this copy is what a failure puts back.
    const bool previous = morningEnabled_;
    morningEnabled_ = enabled;
    savingMorning_ = true;
    emit morningChanged();
    client_->setTodayMorningPref(enabled, [self = QPointer(this), enabled,
                                           previous](const Result<TodayPayload, APIError>& result) {
        if (!self) {
            return;
        }
        self->savingMorning_ = false;
        // Needed even though setMorningEnabled may follow: when the service confirms the value
        // already shown, that call emits nothing and QML would go on seeing savingMorning as true.
        emit self->morningChanged();
        if (!result.ok()) {
            // Only the user's own change ever sends: putting the box back is not a change.
            self->setMorningEnabled(previous);
            self->flashStatus(result.error().message);
            return;
        }
        self->setPayload(result.value());
        // The service has the last word: its value is shown even if it differs from the one asked
        // for.
        self->setMorningEnabled(result.value().morningText());
        self->flashStatus(enabled ? u"morning text on"_s : u"morning text off"_s);
    });
}

// Local hours decide: 6:59 gives "today, 7–9am", 7:00 to 8:59 "this morning", and 9:00 onwards
// "tomorrow, 7–9am".
QString NativeTodayView::nextMorningLabel() const {
    const int hour = clock_.now().toLocalTime().time().hour();
    if (hour < 7) {
        return u"next text: today, 7–9am"_s;
    }
    if (hour < 9) {
        return u"next text: this morning"_s;
    }
    return u"next text: tomorrow, 7–9am"_s;
}

QString NativeTodayView::morningLine() const {
    return morningEnabled_ ? nextMorningLabel() : u"off until you toggle it on"_s;
}

void NativeTodayView::windowActivated() {
    emit clockTextChanged();
}

// --- status line ---

void NativeTodayView::flashStatus(const QString& message) {
    status_.show(message);
}

// --- quick setup ---

bool NativeTodayView::showOverlay() const {
    // Stays false until a status has arrived, so the overlay does not flash up while the first one
    // is being fetched.
    return showOnboarding_ && onboarding_ && !onboarding_->complete();
}

QString NativeTodayView::question() const {
    return onboarding_ ? onboarding_->question() : QString();
}

void NativeTodayView::setOnboardingAnswer(const QString& answer) {
    // The comparison ends the round trip of a two-way binding, where the signal makes QML write
    // the same text back.
    if (onboardingAnswer_ != answer) {
        onboardingAnswer_ = answer;
        emit onboardingChanged();
    }
}

void NativeTodayView::submitOnboarding(bool skip) {
    if (submittingOnboarding_) {
        return;
    }
    // Skipping leaves this unset, which is distinct from an empty answer. Otherwise " yes " is
    // sent as "yes", and "   " returns before the busy flag is raised.
    std::optional<QString> answer;
    if (!skip) {
        answer = onboardingAnswer_.trimmed();
        if (answer->isEmpty()) {
            return;
        }
    }
    submittingOnboarding_ = true;
    emit onboardingChanged();
    client_->submitOnboarding(
        answer, skip,
        [self = QPointer(this)](const Result<ThreadOnboardingStatus, APIError>& result) {
            if (!self) {
                return;
            }
            self->submittingOnboarding_ = false;
            if (!result.ok()) {
                // The typed answer is kept on failure, so only the busy state needs announcing.
                emit self->onboardingChanged();
                self->flashStatus(result.error().message);
                return;
            }
            self->onboarding_ = result.value();
            // The answer belonged to the question just filed; the next one starts blank.
            self->onboardingAnswer_.clear();
            const bool complete = result.value().complete();
            if (complete) {
                self->showOnboarding_ = false;
            }
            emit self->onboardingChanged();
            // The day is fetched again once setup is complete, after the signal above has closed
            // the overlay.
            if (complete) {
                self->loadToday();
            }
        });
}
