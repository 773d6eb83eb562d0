#pragma once

#include "ReadClient.h"
#include "ThreadOnboardingStatus.h"

#include <QObject>
#include <QString>
#include <QtQmlIntegration/qqmlintegration.h>
#include <memory>
#include <optional>

// The onboarding questions the service still has for the user, asked one at a time on a card
// over the deck. The service picks each next question and says when they are done; this sends
// back each answer or skip and never touches the deck.
class ReadOnboarding : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Read screen owns its onboarding.")

    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString question READ question NOTIFY changed)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY changed)
    Q_PROPERTY(QString counter READ counter NOTIFY changed)
    Q_PROPERTY(double filled READ filled NOTIFY changed)
    Q_PROPERTY(QString answer READ answer WRITE setAnswer NOTIFY changed)
    Q_PROPERTY(bool submitting READ submitting NOTIFY changed)

public:
    explicit ReadOnboarding(std::shared_ptr<ReadClient> client, QObject* parent = nullptr);

    // Asks the service for the current status; an incomplete one brings the card up.
    void load();
    // "Skip" (true) or "Continue" (false). A press while an answer is on its way is ignored, so
    // one answer is never filed under two questions.
    Q_INVOKABLE void submit(bool skip);

    bool shown() const { return show_ && status_ && !status_->complete(); }
    const std::optional<ThreadOnboardingStatus>& status() const { return status_; }
    QString question() const { return status_ ? status_->question() : QString(); }
    bool hasProgress() const { return status_ && status_->total() >= 1; }
    QString counter() const;
    double filled() const;
    QString answer() const { return answer_; }
    // Ignored while an answer is on its way.
    void setAnswer(const QString& answer);
    bool submitting() const { return submitting_; }

    // The question being asked, counted from 1 and kept within 1..total; total must be >= 1.
    static qint64 currentStep(qint64 progress, qint64 total);

signals:
    void changed();

private:
    std::shared_ptr<ReadClient> client_;
    std::optional<ThreadOnboardingStatus> status_;
    bool show_ = false;
    QString answer_;
    bool submitting_ = false;
};
