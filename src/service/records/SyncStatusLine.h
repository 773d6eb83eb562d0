#pragma once

#include <QJsonObject>
#include <QString>

// What the service says about the user's sync: the one line the Connect sheet shows, and whether
// it sees iMessage connected. The flag comes from the answer itself, never from the line's words:
// a hint such as "not connected yet" must not count as connected.
struct SyncStatus {
    QString line;
    bool connected = false;
};

namespace SyncStatusLine {

// Line: "iMessage connected · N turns · last sync …" when the service reports iMessage connected,
// else its "hint", else its "status", else "sync status unknown".
SyncStatus build(const QJsonObject& answer);

} // namespace SyncStatusLine
