#include "ReadOnboarding.h"

#include <QPointer>

using namespace Qt::StringLiterals;

ReadOnboarding::ReadOnboarding(std::shared_ptr<ReadClient> client, QObject* parent)
    : QObject(parent), client_(std::move(client)) {}

void ReadOnboarding::load() {
    client_->fetchOnboarding(
        [self = QPointer(this)](const Result<ThreadOnboardingStatus, APIError>& result) {
            if (!self || !result.ok() || result.value().complete()) {
                return;
            }
            self->status_ = result.value();
            self->show_ = true;
            emit self->changed();
        });
}

void ReadOnboarding::submit(bool skip) {
    if (submitting_ || !shown()) {
        return;
    }
    submitting_ = true;
    emit changed();
    client_->submitOnboarding(
        answer_, skip,
        [self = QPointer(this)](const Result<ThreadOnboardingStatus, APIError>& result) {
            if (!self) {
                return;
            }
            self->submitting_ = false;
            if (!result.ok()) {
                // The card goes for this screen; what the user typed stays.
                self->show_ = false;
                self->status_.reset();
            } else {
                self->answer_.clear();
                if (result.value().complete()) {
                    self->show_ = false;
                    self->status_.reset();
                } else {
                    self->status_ = result.value();
                    self->show_ = true;
                }
            }
            emit self->changed();
        });
}

void ReadOnboarding::setAnswer(const QString& answer) {
    // The answer on its way is the one the service gets; its success clears the editor, which
    // would drop anything typed meanwhile.
    if (submitting_) {
        return;
    }
    if (answer != answer_) {
        answer_ = answer;
        emit changed();
    }
}

qint64 ReadOnboarding::currentStep(qint64 progress, qint64 total) {
    // progress + 1 only once it is known to be below total, so it cannot overflow.
    if (progress >= total) {
        return total;
    }
    return progress < 1 ? 1 : progress + 1;
}

QString ReadOnboarding::counter() const {
    if (!hasProgress()) {
        return {};
    }
    return u"%1 / %2"_s.arg(currentStep(status_->progress(), status_->total()))
        .arg(status_->total());
}

double ReadOnboarding::filled() const {
    if (!hasProgress()) {
        return 0;
    }
    return double(currentStep(status_->progress(), status_->total())) / double(status_->total());
}
