/*
 * Keeps scripted answers in one queue per method and path and hands them out request by request.
 * add() checks a description field by field and stores it only when all of it passes; take()
 * serves the head of the queue and drops it once its uses are spent. Both build their lookup text
 * with the same helper, so they cannot disagree on its form.
 */
#include "FaultScript.h"

#include "JsonFile.h"

namespace {

// Longer than any client timeout in the app (two minutes), short enough that a forgotten fault
// cannot hang a test run for good.
constexpr qint64 maxDelayMs = 10 * 60 * 1000;

// Upper-casing lets "post" in a description match a POST request. The path must be equal to the
// letter; there are no wildcards.
QString key(const QString& method, const QString& path) {
    return method.toUpper() + QLatin1Char(' ') + path;
}

} // namespace

QString FaultScript::add(const QJsonObject& description) {
    const QJsonValue method = description.value(QStringLiteral("method"));
    const QJsonValue path = description.value(QStringLiteral("path"));
    if (!method.isString() || method.toString().isEmpty()) {
        return QStringLiteral("\"method\" must be a non-empty string");
    }
    if (!path.isString() || !path.toString().startsWith(QLatin1Char('/'))) {
        return QStringLiteral("\"path\" must be a string starting with /");
    }
    // DevServer answers control paths without asking take(), so such a fault would wait for ever.
    if (path.toString().startsWith(QLatin1String("/__dev/"))) {
        return QStringLiteral("the control endpoints cannot be faulted");
    }

    Fault fault;
    // Testing for the key first separates a missing status, which makes a fault that only delays,
    // from an unusable one, which is refused.
    if (description.contains(QStringLiteral("status"))) {
        const auto status = JsonFile::integralValue(description.value(QStringLiteral("status")));
        if (!status || *status < 100 || *status > 599) {
            return QStringLiteral("\"status\" must be an integer from 100 to 599");
        }
        fault.status = int(*status);
    }
    const QJsonValue contentType = description.value(QStringLiteral("content_type"));
    if (contentType.isUndefined()) {
        fault.contentType = "application/json";
    } else if (contentType.isString() && !contentType.toString().isEmpty() &&
               !contentType.toString().contains(QLatin1Char('\n')) &&
               !contentType.toString().contains(QLatin1Char('\r'))) {
        fault.contentType = contentType.toString().toUtf8();
    } else {
        return QStringLiteral("\"content_type\" must be a one-line, non-empty string");
    }
    const QJsonValue body = description.value(QStringLiteral("body"));
    if (!body.isUndefined() && !body.isString()) {
        return QStringLiteral("\"body\" must be a string (the raw answer text)");
    }
    fault.body = body.toString().toUtf8();
    if (description.contains(QStringLiteral("delay_ms"))) {
        const auto delay = JsonFile::integralValue(description.value(QStringLiteral("delay_ms")));
        if (!delay || *delay < 0 || *delay > maxDelayMs) {
            return QStringLiteral("\"delay_ms\" must be an integer from 0 to %1").arg(maxDelayMs);
        }
        fault.delayMs = int(*delay);
    }
    if (description.contains(QStringLiteral("times"))) {
        const auto times = JsonFile::integralValue(description.value(QStringLiteral("times")));
        if (!times || *times < 1 || *times > 1000) {
            return QStringLiteral("\"times\" must be an integer from 1 to 1000");
        }
        fault.remaining = int(*times);
    }
    // Without a status and with a delay of 0 the fault would be used up without changing anything.
    if (!fault.status && fault.delayMs == 0) {
        return QStringLiteral("a fault needs a \"status\" or a \"delay_ms\"");
    }
    faults_[key(method.toString(), path.toString())].append(fault);
    return {};
}

std::optional<FaultScript::Taken> FaultScript::take(const QString& method, const QString& path) {
    const auto found = faults_.find(key(method, path));
    if (found == faults_.end() || found->isEmpty()) {
        return std::nullopt;
    }
    // A reference, so that the countdown below reaches the stored fault. What the caller needs is
    // copied into taken before removeFirst() destroys it.
    Fault& fault = found->first();
    Taken taken{.delayMs = fault.delayMs};
    if (fault.status) {
        // The delay goes into the reply as well, because the caller sends a scripted reply as it
        // stands and reads Taken::delayMs only when there is none.
        taken.reply = ServiceReply{.status = *fault.status,
                                   .contentType = fault.contentType,
                                   .body = fault.body,
                                   .delayMs = fault.delayMs};
    }
    // With "times" 2 the first call leaves 1 and keeps the fault; the second reaches 0 and brings
    // up the next in line.
    if (--fault.remaining == 0) {
        found->removeFirst();
        if (found->isEmpty()) {
            faults_.erase(found);
        }
    }
    return taken;
}
