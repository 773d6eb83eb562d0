#pragma once

#include "MomentSheet.h"
#include "ProvenanceStep.h"
#include "ReadClient.h"
#include "ThreadMoment.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>
#include <optional>

// The proof behind a weave card, laid over the Read screen: what the service saw, the receipts
// from the user's texts, why the card says what it says and, for a card tied to a node of the
// user's graph, the connector trace fetched when the sheet opens.
class ReceiptsSheet : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Read screen owns its receipts sheet.")

    Q_PROPERTY(bool open READ isOpen NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rowMaps NOTIFY changed)

public:
    // What one line of the sheet's content is; QML picks a block by it.
    enum class RowKind { Section, Heading, Receipt, ConnectorState, Step, Lens };
    Q_ENUM(RowKind)

    struct Row {
        RowKind kind = RowKind::Section;
        QString title;    // a section's title, a receipt's label, a step's label
        QString text;     // a section's text, a heading, a state line, a receipt's text...
        QString evidence; // a receipt's evidence line, suffix included
        QString supports;
        bool lead = false;
        bool operator==(const Row&) const = default;
    };

    // Where the connector trace stands.
    struct Trace {
        bool loading = false;
        bool failed = false;
        QList<ProvenanceStep> steps;
    };

    explicit ReceiptsSheet(std::shared_ptr<ReadClient> client, QObject* parent = nullptr);

    // Shows the moment as it is now and, when it names a trace node, asks for the trace.
    void open(const ThreadMoment& moment);
    Q_INVOKABLE void close();

    bool isOpen() const { return moment_.has_value(); }
    const std::optional<ThreadMoment>& moment() const { return moment_; }
    const Trace& trace() const { return trace_; }
    QList<Row> rows() const;
    QVariantList rowMaps() const;

    // "build evidence" and the like, or empty for a kind of proof the sheet does not name.
    static QString evidenceLabel(const MomentReceipt& receipt);
    // The evidence label with " · adjacent, weak" for a weak receipt of adjacent strength.
    static QString evidenceLine(const MomentReceipt& receipt);
    static bool isStrong(const MomentReceipt& receipt);
    static QList<Row> rows(const MomentSheet& sheet, const Trace& trace);

signals:
    void changed();

private:
    std::shared_ptr<ReadClient> client_;
    std::optional<ThreadMoment> moment_;
    Trace trace_;
    // Counts openings, so an answer for an earlier one never lands under a later card's proof.
    quint64 opening_ = 0;
};
