#pragma once

#include <QString>

// Posts a desktop notification. Delivery is best effort: no answer is awaited.
class Notifier {
public:
    virtual ~Notifier() = default;
    virtual void notify(const QString& title, const QString& body) = 0;
};
