/*
 * Holds the moment whose receipts are on show and turns it into a flat list of rows. Opening a
 * moment may start one provenance request, whose answer fills the trace; the rows are rebuilt from
 * the moment and the trace on each call, so a change to either is followed by changed(). A counter
 * ties each answer to the opening that asked for it: opening and closing both advance it, and an
 * answer with an older number is dropped.
 */
#include "ReceiptsSheet.h"

#include <QPointer>
#include <QVariantMap>

using namespace Qt::StringLiterals;

ReceiptsSheet::ReceiptsSheet(std::shared_ptr<ReadClient> client, QObject* parent)
    : QObject(parent), client_(std::move(client)) {}

void ReceiptsSheet::open(const ThreadMoment& moment) {
    // Before the call: a failure found before anything is sent completes inside it.
    const quint64 opening = ++opening_;
    moment_ = moment;
    trace_ = Trace();
    const std::optional<QString>& node = moment.sheet().traceNodeId();
    trace_.loading = node.has_value();
    emit changed();
    if (!node) {
        return;
    }
    client_->fetchProvenance(
        *node, [self = QPointer(this), opening](const Result<QList<ProvenanceStep>, APIError>& r) {
            // If A is opened as number 1 and B as number 2 before A answers, A's answer still
            // carries 1 and cannot fill B's rows.
            if (!self || opening != self->opening_) {
                return;
            }
            self->trace_.loading = false;
            if (r.ok()) {
                self->trace_.steps = r.value();
            } else {
                self->trace_.failed = true;
            }
            emit self->changed();
        });
}

void ReceiptsSheet::close() {
    if (!moment_) {
        return;
    }
    // A trace still on its way belongs to this opening and is no longer wanted.
    ++opening_;
    moment_.reset();
    // The dropped answer will not clear this flag, so it is cleared here.
    trace_.loading = false;
    emit changed();
}

bool ReceiptsSheet::isStrong(const MomentReceipt& receipt) {
    return receipt.claimSupport().toLower() == "strong"_L1;
}

// Ignores case, so "Build" gives "build evidence"; an unlisted or empty type gives an empty label.
QString ReceiptsSheet::evidenceLabel(const MomentReceipt& receipt) {
    const QString type = receipt.proofType().toLower();
    if (type == "build"_L1 || type == "relationship"_L1 || type == "logistics"_L1 ||
        type == "other"_L1) {
        return type + u" evidence"_s;
    }
    return {};
}

QString ReceiptsSheet::evidenceLine(const MomentReceipt& receipt) {
    QString line = evidenceLabel(receipt);
    // The weak note needs a label to follow and is withheld from strong claims: type "build" with
    // strength "Adjacent" and a support other than "strong" gives "build evidence · adjacent,
    // weak".
    if (!line.isEmpty() && !isStrong(receipt) &&
        receipt.proofStrength().toLower() == "adjacent"_L1) {
        line += u" · adjacent, weak"_s;
    }
    return line;
}

namespace {

ReceiptsSheet::Row line(ReceiptsSheet::RowKind kind, const QString& text,
                        const QString& title = {}) {
    ReceiptsSheet::Row row;
    row.kind = kind;
    row.title = title;
    row.text = text;
    return row;
}

} // namespace

QList<ReceiptsSheet::Row> ReceiptsSheet::rows(const MomentSheet& sheet, const Trace& trace) {
    QList<Row> rows;
    const auto receipt = [](const MomentReceipt& r, bool lead) {
        return Row{RowKind::Receipt, r.label(), r.text(), evidenceLine(r), r.supports(), lead};
    };
    if (!sheet.whatWeSaw().isEmpty()) {
        rows << line(RowKind::Section, sheet.whatWeSaw(), u"The read"_s);
    }
    const QList<MomentReceipt>& receipts = sheet.receipts();
    if (!receipts.isEmpty()) {
        // Receipts keep the order they came in, and just the first is tested: its strength picks
        // the heading and sets the lead flag.
        const bool strong = isStrong(receipts.first());
        rows << line(RowKind::Heading, strong ? u"Best proof"_s : u"Closest signal"_s);
        rows << receipt(receipts.first(), strong);
    }
    if (receipts.size() >= 2) {
        rows << line(RowKind::Heading, u"More from your texts"_s);
        // Starts at 1 because the first receipt has its row above; these are not marked lead even
        // when strong.
        for (qsizetype i = 1; i < receipts.size(); ++i) {
            rows << receipt(receipts[i], false);
        }
    }
    if (!sheet.read().isEmpty()) {
        rows << line(RowKind::Section, sheet.read(), u"Why the card says that"_s);
    }
    if (sheet.traceNodeId()) {
        rows << line(RowKind::Heading, u"From your connectors"_s);
        // Failure is tested before emptiness because a failed trace has no steps either, and would
        // otherwise read as a person without receipts.
        if (trace.loading) {
            rows << line(RowKind::ConnectorState, u"Tracing connector sources…"_s);
        } else if (trace.failed) {
            rows << line(RowKind::ConnectorState,
                         u"Could not load connector receipts. Try again."_s);
        } else if (trace.steps.isEmpty()) {
            rows << line(RowKind::ConnectorState,
                         u"No connector receipts for this person yet. Link iMessage sync to "
                         u"deepen the trail."_s);
        } else {
            for (const ProvenanceStep& step : trace.steps) {
                rows << line(RowKind::Step, step.excerpt(), step.label());
            }
        }
    }
    if (!sheet.lens().isEmpty()) {
        rows << line(RowKind::Lens, sheet.lens());
    }
    return rows;
}

QList<ReceiptsSheet::Row> ReceiptsSheet::rows() const {
    return moment_ ? rows(moment_->sheet(), trace_) : QList<Row>();
}

QVariantList ReceiptsSheet::rowMaps() const {
    QVariantList maps;
    for (const Row& row : rows()) {
        // The keys are plain strings the compiler cannot check, so renaming one means changing its
        // readers too.
        maps << QVariantMap{{u"kind"_s, int(row.kind)},    {u"title"_s, row.title},
                            {u"text"_s, row.text},         {u"evidence"_s, row.evidence},
                            {u"supports"_s, row.supports}, {u"lead"_s, row.lead}};
    }
    return maps;
}
