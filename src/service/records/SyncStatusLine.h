#pragma once

#include <QJsonObject>
#include <QString>

// The one line the Connect sheet shows about the service's view of the user's sync.
namespace SyncStatusLine {

// "iMessage connected · N turns · last sync …" when the service reports iMessage connected,
// else its "hint", else its "status", else "sync status unknown".
QString build(const QJsonObject& answer);

} // namespace SyncStatusLine
