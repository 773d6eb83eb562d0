/*
 * Holds the payload of what the service knows and turns it into rows and texts for the Know
 * screen. Loads, intent saves and corrections each answer with a whole payload, which replaces the
 * old one through setPayload(). The rows are computed from that payload on each read, so nothing
 * else has to be kept in step. The intent text is separate, editable state, refilled only after a
 * load or a save. Completions hold a QPointer because the view may be gone when they run.
 */
#include "NativeKnowView.h"

#include "OrluneTokens.h"

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

namespace {

const QString couldNotLoad = u"could not load what orlune knows."_s;
const QString intentSaved = u"intent saved"_s;
const QString forgotLabel = u"forgot label"_s;
const QString forgotBelief = u"forgot belief"_s;

// "not connected yet" (or `none`) below 1, else the count and its unit.
QString sourceValue(qint64 count, const QString& unit, const QString& none) {
    // `unit` brings its own leading space: 12 with " nodes" gives "12 nodes", and 0 gives `none`.
    return count < 1 ? none : QString::number(count) + unit;
}

QVariantMap sourceRow(const QString& label, const QString& value) {
    return {{u"label"_s, label}, {u"value"_s, value}};
}

} // namespace

NativeKnowView::NativeKnowView(std::shared_ptr<KnowClient> client, ScreenClock& clock,
                               QObject* parent)
    : QObject(parent), client_(std::move(client)), clock_(clock) {}

// --- loading ---

void NativeKnowView::loadKnows() {
    // Set before the call, because a completion that runs inside fetchKnows clears it again;
    // setting it afterwards would leave the view loading for good.
    loading_ = true;
    errorMessage_.clear();
    emit loadChanged();
    client_->fetchKnows([self = QPointer(this)](const Result<KnowsPayload, APIError>& result) {
        if (!self) {
            return;
        }
        // Cleared before setPayload(), which may emit loadChanged() itself and must not show a
        // loading state that is over.
        self->loading_ = false;
        if (result.ok()) {
            self->setPayload(result.value());
            self->setIntentFromPayload();
        } else {
            self->errorMessage_ = result.error().message;
        }
        emit self->loadChanged();
    });
}

NativeKnowView::Content NativeKnowView::content() const {
    // A payload wins over both other states, so a reload, even a failed one, keeps the sections on
    // screen.
    if (payload_) {
        return Content::Sections;
    }
    return loading_ ? Content::Loading : Content::Failure;
}

QString NativeKnowView::failureText() const {
    // The general text stands in when the error carries no message.
    return errorMessage_.isEmpty() ? couldNotLoad : errorMessage_;
}

void NativeKnowView::setPayload(const KnowsPayload& payload) {
    // Must be read before the assignment. Only the first payload changes content() to Sections,
    // which is why loadChanged() is emitted just then; an intent save or a correction can also
    // bring that first payload.
    const bool first = !payload_;
    payload_ = payload;
    emit payloadChanged();
    if (first) {
        emit loadChanged();
    }
}

void NativeKnowView::setIntentFromPayload() {
    // Needs payload_ to be set, so callers run setPayload() first. A payload without an intent
    // empties the field.
    setIntentText(payload_->intent().value_or(QString()));
}

// --- the intent ---

void NativeKnowView::setIntentText(const QString& text) {
    // Signals only real changes, so a text field that writes the same value back doesn't start
    // another round.
    if (text != intentText_) {
        intentText_ = text;
        emit intentChanged();
    }
}

bool NativeKnowView::canSaveIntent() const {
    // Text of spaces alone counts as empty. The savingIntent_ check keeps saves from overlapping.
    return !savingIntent_ && !intentText_.trimmed().isEmpty();
}

void NativeKnowView::saveIntent() {
    if (!canSaveIntent()) {
        return;
    }
    // Set before the call: a failure found before sending completes inside it.
    savingIntent_ = true;
    emit intentChanged();
    // The trimmed text is sent while the field keeps its spaces until the answer refills it.
    client_->updateKnows(u"set_intent"_s, {{u"intent"_s, intentText_.trimmed()}},
                         [self = QPointer(this)](const Result<KnowsPayload, APIError>& result) {
                             if (!self) {
                                 return;
                             }
                             // Comes before the result is looked at, so that saving is possible
                             // again after a failure too.
                             self->savingIntent_ = false;
                             emit self->intentChanged();
                             if (!result.ok()) {
                                 // The field keeps what the user typed.
                                 self->flashStatus(result.error().message);
                                 return;
                             }
                             self->setPayload(result.value());
                             self->setIntentFromPayload();
                             self->flashStatus(intentSaved);
                         });
}

// --- forgetting ---

void NativeKnowView::forgetTasteLabel(const QString& label) {
    sendCorrection(u"forget_taste_label"_s, {{u"label"_s, label}}, forgotLabel);
}

void NativeKnowView::forgetBelief(int row) {
    // `row` is an index into beliefRows(), which lists every belief in payload order. With 3
    // beliefs, 0 to 2 are accepted; a row left over from a longer list is ignored.
    if (!payload_ || row < 0 || row >= payload_->beliefs().size()) {
        return;
    }
    // A JSON integer: QJsonValue keeps all 64 bits of it.
    sendCorrection(u"forget_belief"_s, {{u"node_id"_s, payload_->beliefs()[row].id()}},
                   forgotBelief);
}

// Forgetting holds no busy state: requests may overlap and the last answer decides what shows.
void NativeKnowView::sendCorrection(const QString& action, const QJsonObject& body,
                                    const QString& done) {
    client_->updateKnows(
        action, body, [self = QPointer(this), done](const Result<KnowsPayload, APIError>& result) {
            if (!self) {
                return;
            }
            // A refused correction leaves the payload and its rows as they were and shows only the
            // error.
            if (!result.ok()) {
                self->flashStatus(result.error().message);
                return;
            }
            // The intent field isn't refilled here, so forgetting something doesn't wipe an intent
            // still being typed.
            self->setPayload(result.value());
            self->flashStatus(done);
        });
}

// --- the status line ---

void NativeKnowView::flashStatus(const QString& message) {
    status_.show(message);
}

// --- what the sections show ---

bool NativeKnowView::showsFade() const {
    // Vetoes hidden by vetoRows() for repeating a fade label can't leave the section empty, since
    // that label is then shown itself.
    return payload_ && (!payload_->fadeLabels().isEmpty() || !payload_->vetoes().isEmpty());
}

QStringList NativeKnowView::fadeLabels() const {
    return payload_ ? payload_->fadeLabels() : QStringList();
}

QList<NativeKnowView::VetoRow> NativeKnowView::vetoRows() const {
    QList<VetoRow> rows;
    if (!payload_) {
        return rows;
    }
    const QList<VetoItem>& vetoes = payload_->vetoes();
    // The limit applies to the vetoes looked at, before repeats are dropped: if 2 of them repeat
    // fade labels, there are 2 rows fewer and no later veto takes their place. The minimum is
    // needed because first() requires a count within the list's size.
    for (const VetoItem& veto :
         vetoes.first(std::min<qsizetype>(vetoes.size(), vetoesConsidered))) {
        if (!payload_->fadeLabels().contains(veto.label())) {
            // Any action other than "wrong" gets the "faded" badge.
            rows << VetoRow{veto.action() == u"wrong"_s ? u"wrong"_s : u"faded"_s, veto.label()};
        }
    }
    return rows;
}

// Repackages the typed rows as maps, whose keys are the names QML reads.
QVariantList NativeKnowView::vetoRowsForQml() const {
    QVariantList rows;
    for (const VetoRow& row : vetoRows()) {
        rows << QVariantMap{{u"badge"_s, row.badge}, {u"label"_s, row.label}};
    }
    return rows;
}

QVariantList NativeKnowView::beliefRows() const {
    QVariantList rows;
    if (!payload_) {
        return rows;
    }
    for (const BeliefItem& belief : payload_->beliefs()) {
        // An excerpt equal to the label is blanked so the row doesn't show the same text twice.
        const QString excerpt = belief.excerpt() == belief.label() ? QString() : belief.excerpt();
        rows << QVariantMap{
            {u"type"_s, belief.type()}, {u"label"_s, belief.label()}, {u"excerpt"_s, excerpt}};
    }
    return rows;
}

QVariantList NativeKnowView::sourceRows() const {
    // Before the first payload the rows are built from a default KnowsSources, so the section
    // keeps its three rows.
    const KnowsSources sources = payload_ ? payload_->sources() : KnowsSources();
    const QString notConnected = u"not connected yet"_s;
    return {
        sourceRow(u"messages"_s,
                  sourceValue(sources.imessageTurns(), u" turns indexed"_s, notConnected)),
        sourceRow(u"calendar"_s, sourceValue(sources.calendarEvents(), u" events"_s, notConnected)),
        sourceRow(u"graph"_s, sourceValue(sources.graphNodes(), u" nodes"_s, u"empty"_s)),
    };
}

QString NativeKnowView::correctionsLine() const {
    // An empty string means there is no line to show; a count of 3 gives "3 corrections logged."
    // and the closing sentence.
    if (!payload_ || payload_->wrongOrFadedCount() < 1) {
        return {};
    }
    return QString::number(payload_->wrongOrFadedCount()) +
           u" corrections logged. orlune learns from every one."_s;
}
