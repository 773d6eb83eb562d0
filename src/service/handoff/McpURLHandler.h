#pragma once

#include "McpRunner.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

// Takes orlune-mcp://provision?key=… links, hands the key to the companion and tells the user how
// it went. Call from the main thread.
namespace McpURLHandler {

using Notify = std::function<void(const QString& title, const QString& body)>;

// What the rest of the app hears about a provisioning run, on the main thread.
struct Posts {
    std::function<void()> keyProvisioned; // after every run, whatever its outcome
    std::function<void()> showConnect;    // after a run that stored the key
};

// How long the companion may take to store a key. Storing it writes one small file, which takes
// well under a second even when npx starts the companion; a minute also leaves room for npx to
// fetch the package on a slow line. A run still going then is stuck, and would hold a job thread
// and leave the user without any answer.
inline constexpr std::chrono::seconds provisionDeadline{60};

// Links of another scheme are ignored silently. The companion runs on the job pool; its outcome
// comes back to `notify` and `posts` on the main thread. A run past `deadline` is stopped and
// reported as a failed hand-off.
void handle(const QUrl& url, const Notify& notify, const Posts& posts = {},
            const McpRunner::Candidates& candidates = McpRunner::Candidates::standard(),
            std::chrono::milliseconds deadline = provisionDeadline);

// The value of the link's first query item named exactly "key", fully decoded and trimmed.
std::optional<QString> keyIn(const QUrl& url);

// The link as shown to the user: every "key" value, and anything else that starts with the
// prefix, replaced by the prefix and "…". Notification servers keep what they show.
QString shownLink(const QUrl& url);

// `text` with `key` and any other prefixed word replaced by the prefix and "…".
QString withoutKeys(const QString& text, const QString& key = {});

} // namespace McpURLHandler
