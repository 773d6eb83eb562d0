#pragma once

#include "KnowClient.h"
#include "KnowsPayload.h"
#include "ScreenClock.h"
#include "StatusFlash.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>
#include <optional>

// The Know screen: what the service has learned about the user, and the corrections the user
// sends back (the intent, forgetting a fade label or a belief). Every correction is answered
// with the whole payload, which replaces the one shown. The main window creates a fresh instance
// each time the Know tab is selected and destroys it when another tab is, so every completion
// and delayed task checks that the screen still exists. QML only binds to it and calls its
// actions.
class NativeKnowView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The main window creates the Know screen's view-model.")

    Q_PROPERTY(Content content READ content NOTIFY loadChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY loadChanged)
    Q_PROPERTY(QString failureText READ failureText NOTIFY loadChanged)

    Q_PROPERTY(QString intentText READ intentText WRITE setIntentText NOTIFY intentChanged)
    Q_PROPERTY(bool savingIntent READ savingIntent NOTIFY intentChanged)
    Q_PROPERTY(bool canSaveIntent READ canSaveIntent NOTIFY intentChanged)

    Q_PROPERTY(bool showsFade READ showsFade NOTIFY payloadChanged)
    Q_PROPERTY(QStringList fadeLabels READ fadeLabels NOTIFY payloadChanged)
    Q_PROPERTY(QVariantList vetoRows READ vetoRowsForQml NOTIFY payloadChanged)
    Q_PROPERTY(QVariantList beliefRows READ beliefRows NOTIFY payloadChanged)
    Q_PROPERTY(QVariantList sourceRows READ sourceRows NOTIFY payloadChanged)
    Q_PROPERTY(QString correctionsLine READ correctionsLine NOTIFY payloadChanged)

    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged)

public:
    // What the main area shows.
    enum class Content {
        Loading,  // the first fetch is in flight and there is nothing to show yet
        Sections, // a payload
        Failure,  // no payload, and the fetch failed: failureText
    };
    Q_ENUM(Content)

    // One veto row: its badge ("wrong" or "faded") and its label.
    struct VetoRow {
        QString badge;
        QString label;
        bool operator==(const VetoRow&) const = default;
    };

    // How many of the latest vetoes are considered for rows.
    static constexpr int vetoesConsidered = 6;

    // Status lines are cleared through `clock`, which must outlive the screen.
    NativeKnowView(std::shared_ptr<KnowClient> client, ScreenClock& clock,
                   QObject* parent = nullptr);

    // Fetches the payload; runs as the screen appears. A payload already shown stays when the
    // fetch fails.
    Q_INVOKABLE void loadKnows();
    // The "save" button. Ignored while a save is in flight or the trimmed text is empty.
    Q_INVOKABLE void saveIntent();
    Q_INVOKABLE void forgetTasteLabel(const QString& label);
    // Takes the belief's row rather than its id: ids are 64-bit and would lose digits as QML
    // numbers.
    Q_INVOKABLE void forgetBelief(int row);

    // Shows `message` at once and clears it a moment later if it is still the one shown.
    void flashStatus(const QString& message);

    Content content() const;
    bool loading() const { return loading_; }
    QString errorMessage() const { return errorMessage_; }
    QString failureText() const;
    const std::optional<KnowsPayload>& payload() const { return payload_; }

    QString intentText() const { return intentText_; }
    void setIntentText(const QString& text);
    bool savingIntent() const { return savingIntent_; }
    bool canSaveIntent() const;

    bool showsFade() const;
    QStringList fadeLabels() const;
    // Among the first vetoesConsidered vetoes, those whose label is not a fade label: a label
    // already listed above needs no second row, so fewer rows may show.
    QList<VetoRow> vetoRows() const;
    QVariantList vetoRowsForQml() const;
    // Each belief as {type, label, excerpt}; the excerpt is empty when it only repeats the label.
    QVariantList beliefRows() const;
    // The three "what it reads" rows as {label, value}.
    QVariantList sourceRows() const;
    // Empty while nothing has been corrected.
    QString correctionsLine() const;

    QString statusMessage() const { return status_.message(); }

signals:
    void loadChanged();
    void intentChanged();
    void payloadChanged();
    void statusChanged();

private:
    void sendCorrection(const QString& action, const QJsonObject& body, const QString& done);
    void setPayload(const KnowsPayload& payload);
    void setIntentFromPayload();

    std::shared_ptr<KnowClient> client_;
    ScreenClock& clock_;

    bool loading_ = true;
    std::optional<KnowsPayload> payload_;
    QString errorMessage_;
    QString intentText_;
    bool savingIntent_ = false;
    StatusFlash status_{clock_, this, [this] { emit statusChanged(); }};
};
