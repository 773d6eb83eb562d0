#pragma once

#include <QJsonObject>
#include <QString>

// How far the user is through the thread's onboarding questions. The default status is the one
// read from an empty answer: complete, so nothing asks the user a question nobody sent.
class ThreadOnboardingStatus {
public:
    ThreadOnboardingStatus() = default;
    static ThreadOnboardingStatus parse(const QJsonObject& answer);

    bool complete() const { return complete_; }
    const QString& question() const { return question_; }
    qint64 progress() const { return progress_; }
    qint64 total() const { return total_; }

    bool operator==(const ThreadOnboardingStatus&) const = default;

private:
    bool complete_ = true;
    QString question_;
    qint64 progress_ = 0;
    qint64 total_ = 0;
};
