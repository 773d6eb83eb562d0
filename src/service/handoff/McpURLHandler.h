#pragma once

#include "McpRunner.h"

#include <QString>
#include <QStringList>
#include <QUrl>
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

// Links of another scheme are ignored silently. The companion runs on the job pool; its outcome
// comes back to `notify` and `posts` on the main thread.
void handle(const QUrl& url, const Notify& notify, const Posts& posts = {},
            const McpRunner::Candidates& candidates = McpRunner::Candidates::standard());

// The value of the link's first query item named exactly "key", fully decoded and trimmed.
std::optional<QString> keyIn(const QUrl& url);

// The link as shown to the user: every "key" value, and anything else that starts with the
// prefix, replaced by the prefix and "…". Notification servers keep what they show.
QString shownLink(const QUrl& url);

// `text` with `key` and any other prefixed word replaced by the prefix and "…".
QString withoutKeys(const QString& text, const QString& key = {});

} // namespace McpURLHandler
