/*
 * Picks one status line from a sync answer, trying the connected iMessage state, then the hint,
 * then the status.
 */
#include "SyncStatusLine.h"

#include "JsonRead.h"

using namespace Qt::StringLiterals;

namespace SyncStatusLine {

SyncStatus build(const QJsonObject& answer) {
    const QJsonObject imessage = JsonRead::object(JsonRead::object(answer, u"local"), u"imessage");
    if (JsonRead::boolean(imessage, u"connected")) {
        return {u"iMessage connected \u00B7 "_s +
                    QString::number(JsonRead::integer(imessage, u"turn_count")) +
                    u" turns \u00B7 last sync "_s + JsonRead::string(imessage, u"last_ago"),
                true};
    }
    // Reached only when iMessage is not connected, so the flag stays false whatever the hint says.
    // An empty hint still wins over the status.
    if (std::optional<QString> hint = JsonRead::optionalString(answer, u"hint")) {
        return {*hint, false};
    }
    return {JsonRead::string(answer, u"status", u"sync status unknown"_s), false};
}

} // namespace SyncStatusLine
