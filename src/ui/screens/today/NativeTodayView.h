#pragma once

#include "ScreenClock.h"
#include "StatusFlash.h"
#include "TodayClient.h"

#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>
#include <optional>

// The Today screen: what the service says needs the user today (one hard item, quick wins, the
// counts), feedback on each item, the morning text switch and the quick-setup questions. Every
// answer of the service replaces what is shown. The main window creates a fresh instance each
// time the Today tab is selected and destroys it when another tab is, so every completion and
// delayed task checks that the screen still exists. QML only binds to it and calls its actions.
class NativeTodayView : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The main window creates the Today screen's view-model.")

    Q_PROPERTY(Content content READ content NOTIFY loadChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY loadChanged)

    Q_PROPERTY(QString headline READ headline NOTIFY payloadChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY payloadChanged)
    Q_PROPERTY(QString declaredLine READ declaredLine NOTIFY payloadChanged)
    Q_PROPERTY(bool hasFrog READ hasFrog NOTIFY payloadChanged)
    Q_PROPERTY(QVariantMap frog READ frog NOTIFY payloadChanged)
    Q_PROPERTY(QVariantList supports READ supports NOTIFY payloadChanged)
    Q_PROPERTY(QString statsLine READ statsLine NOTIFY payloadChanged)
    Q_PROPERTY(bool showDone READ showDone NOTIFY payloadChanged)
    Q_PROPERTY(QString doneText READ doneText NOTIFY payloadChanged)

    // An item's id may be "", so whether one is open is a flag of its own.
    Q_PROPERTY(bool hasExpandedItem READ isExpanded NOTIFY expansionChanged)
    Q_PROPERTY(QString expandedItemId READ expandedItemId NOTIFY expansionChanged)
    Q_PROPERTY(QString statusMessage READ statusMessage NOTIFY statusChanged)

    Q_PROPERTY(bool morningEnabled READ morningEnabled NOTIFY morningChanged)
    Q_PROPERTY(bool savingMorning READ savingMorning NOTIFY morningChanged)
    Q_PROPERTY(QString morningLine READ morningLine NOTIFY clockTextChanged)

    Q_PROPERTY(bool showOverlay READ showOverlay NOTIFY onboardingChanged)
    Q_PROPERTY(QString question READ question NOTIFY onboardingChanged)
    Q_PROPERTY(QString onboardingAnswer READ onboardingAnswer WRITE setOnboardingAnswer NOTIFY
                   onboardingChanged)
    Q_PROPERTY(bool submittingOnboarding READ submittingOnboarding NOTIFY onboardingChanged)

public:
    // What the main area shows.
    enum class Content {
        Loading, // the first fetch is in flight and there is nothing to show yet
        Error,   // nothing to show: the last fetch failed
        Day,     // the day's items
    };
    Q_ENUM(Content)

    // The answers an item takes: its "done" button and the two entries of its "⋯" menu.
    enum class Feedback { Done, Wrong, NotImportant };
    Q_ENUM(Feedback)

    // Flashes are cleared through `clock`, which must outlive the screen; the morning line reads
    // its hour in the local time zone.
    NativeTodayView(std::shared_ptr<TodayClient> client, ScreenClock& clock,
                    QObject* parent = nullptr);

    // The screen appeared: asks for the quick-setup status and the day, both at once.
    Q_INVOKABLE void start();
    void loadToday();
    void loadOnboarding();

    // Feedback on an item; every press sends its own request.
    void submit(const TodayItem& item, Feedback feedback);
    // QML names items by position: -1 for the hard one, else the quick win's row.
    Q_INVOKABLE void submitItem(int row, Feedback feedback);
    // Opens the item, or closes it when it is the one open.
    Q_INVOKABLE void toggleItem(int row);

    // The user flipped the morning checkbox. Ignored while the last change is on its way.
    Q_INVOKABLE void setMorningByUser(bool enabled);

    // "continue" (skip false) sends the trimmed answer, nothing when it is blank; "skip" sends
    // no answer. Ignored while a submission is in flight.
    Q_INVOKABLE void submitOnboarding(bool skip);

    // The window came to the front: the hour may have moved on since the line was drawn.
    Q_INVOKABLE void windowActivated();

    // Shows `message` on the status line; it is cleared after the flash time unless a newer,
    // different message replaced it.
    void flashStatus(const QString& message);
    // The line under the morning checkbox while it is on, by the local hour now.
    QString nextMorningLabel() const;

    Content content() const;
    bool loading() const { return loading_; }
    QString errorMessage() const { return errorMessage_; }
    QString errorText() const;
    const std::optional<TodayPayload>& payload() const { return payload_; }

    QString headline() const;
    QString summary() const;
    QString declaredLine() const;
    bool hasFrog() const { return payload_ && payload_->frog(); }
    QVariantMap frog() const;
    QVariantList supports() const;
    QString statsLine() const;
    bool showDone() const { return payload_ && payload_->surfaced() == 0; }
    QString doneText() const;

    QString expandedItemId() const { return expandedItemId_.value_or(QString()); }
    bool isExpanded() const { return expandedItemId_.has_value(); }
    QString statusMessage() const { return status_.message(); }

    bool morningEnabled() const { return morningEnabled_; }
    bool savingMorning() const { return savingMorning_; }
    QString morningLine() const;

    bool showOverlay() const;
    QString question() const;
    QString onboardingAnswer() const { return onboardingAnswer_; }
    void setOnboardingAnswer(const QString& answer);
    bool submittingOnboarding() const { return submittingOnboarding_; }
    const std::optional<ThreadOnboardingStatus>& onboarding() const { return onboarding_; }

signals:
    void loadChanged();
    void payloadChanged();
    void expansionChanged();
    void statusChanged();
    void morningChanged();
    void onboardingChanged();
    // The morning line depends on the hour, read anew whenever anything else changes.
    void clockTextChanged();

private:
    const TodayItem* itemAt(int row) const;
    void setPayload(const std::optional<TodayPayload>& payload);
    void setMorningEnabled(bool enabled);

    std::shared_ptr<TodayClient> client_;
    ScreenClock& clock_;

    bool loading_ = true;
    std::optional<TodayPayload> payload_;
    QString errorMessage_;
    StatusFlash status_{clock_, this, [this] { emit statusChanged(); }};
    bool morningEnabled_ = false;
    bool savingMorning_ = false;
    std::optional<ThreadOnboardingStatus> onboarding_;
    QString onboardingAnswer_;
    bool showOnboarding_ = false;
    bool submittingOnboarding_ = false;
    std::optional<QString> expandedItemId_;
};
