#pragma once

#include "Exchange.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// Answers that tests script in advance: the next few requests to one method and path get the
// scripted answer instead of the real one.
class FaultScript {
public:
    // Adds the fault described by a POST /__dev/fault body. Returns an error text for a
    // malformed description, empty on success.
    QString add(const QJsonObject& description);

    // The scripted answer for this request, used up by one; none when nothing is scripted.
    // A fault without a status only delays: the caller answers as usual after the delay.
    struct Taken {
        std::optional<ServiceReply> reply;
        int delayMs = 0;
    };
    std::optional<Taken> take(const QString& method, const QString& path);

    void clear() { faults_.clear(); }

private:
    struct Fault {
        std::optional<int> status;
        QByteArray contentType;
        QByteArray body;
        int delayMs = 0;
        int remaining = 1;
    };
    // Keyed by "METHOD path"; several faults for one key are used in the order they came.
    QHash<QString, QList<Fault>> faults_;
};
