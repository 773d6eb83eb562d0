#pragma once

#include <QString>

// Modal warnings for failed jobs.
class Alerts {
public:
    virtual ~Alerts() = default;
    // Returns once the user has pressed "OK".
    virtual void showWarning(const QString& title, const QString& message) = 0;
};

class MessageBoxAlerts : public Alerts {
public:
    void showWarning(const QString& title, const QString& message) override;
};
