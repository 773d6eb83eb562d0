/*
 * Carries a provisioning link from URL to user message: `handle` checks scheme and host, takes the
 * key with `keyIn`, runs the companion on the job pool and reports the outcome through `notify`
 * and `posts`. Text that came from a link or from the companion passes through `shownLink` or
 * `withoutKeys` before it is shown, so that keys appear masked.
 */
#include "McpURLHandler.h"

#include "BackgroundJobs.h"
#include "McpKey.h"
#include "McpKeyStore.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QUrlQuery>

namespace McpURLHandler {

namespace {

const QString keyItem = QStringLiteral("key");

QString maskedKey() {
    return McpKey::prefix() + QChar(0x2026);
}

// A prefixed word runs up to white space or the next part of a link.
const QRegularExpression& prefixedWord() {
    static const QRegularExpression word(QRegularExpression::escape(McpKey::prefix()) +
                                         QStringLiteral(R"([^\s&#?"'<>]+)"));
    return word;
}

void notifyFailure(const Notify& notify, const QString& body) {
    notify(QStringLiteral("MCP key handoff failed"), body);
}

} // namespace

std::optional<QString> keyIn(const QUrl& url) {
    const QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& [name, value] : items) {
        // The first match decides, even when its value is empty; later "key" items are not looked
        // at.
        if (name == keyItem) {
            return value.trimmed();
        }
    }
    return std::nullopt;
}

QString withoutKeys(const QString& text, const QString& key) {
    QString shown = text;
    if (!key.isEmpty()) {
        // The exact key goes first, because it may contain characters such as "&" at which the
        // pattern below stops, which would leave its tail visible.
        shown.replace(key, maskedKey());
    }
    return shown.replace(prefixedWord(), maskedKey());
}

QString shownLink(const QUrl& url) {
    QUrl copy(url);
    if (copy.hasQuery()) {
        QUrlQuery query(copy);
        // Items stay in their shown form, so the rest of the link reads as it came.
        QList<std::pair<QString, QString>> items = query.queryItems(QUrl::PrettyDecoded);
        // Any item that looks like the key's, in whatever case, is hidden whatever its value.
        for (auto& [name, value] : items) {
            // Decoding the name lets "%6Bey" or " KEY" count as "key" here, which is wider than
            // the exact match in `keyIn`.
            const QString decodedName = QUrl::fromPercentEncoding(name.toUtf8()).trimmed();
            if (decodedName.compare(keyItem, Qt::CaseInsensitive) == 0) {
                value = maskedKey();
            }
        }
        query.setQueryItems(items);
        copy.setQuery(query);
    }
    // The second pass covers prefixed words outside the key's item, for instance in the path or
    // the fragment.
    return withoutKeys(copy.toString());
}

void handle(const QUrl& url, const Notify& notify, const Posts& posts,
            const McpRunner::Candidates& candidates, std::chrono::milliseconds deadline) {
    if (url.scheme().compare(QLatin1String("orlune-mcp"), Qt::CaseInsensitive) != 0) {
        return;
    }
    if (url.host().compare(QLatin1String("provision"), Qt::CaseInsensitive) != 0) {
        notify(QStringLiteral("Unknown orlune-mcp link"), shownLink(url));
        return;
    }
    const std::optional<QString> key = keyIn(url);
    // A missing key and an unusable one get the same message, which names only the prefix and
    // never repeats the value.
    if (!key || !McpKey::isUsable(*key)) {
        notifyFailure(notify, QStringLiteral("The link did not include a valid ") +
                                  McpKey::prefix() + QStringLiteral(" key."));
        return;
    }
    // The app object outlives every run, so the outcome is always delivered.
    BackgroundJobs::run(
        QCoreApplication::instance(), BackgroundJobs::Priority::userInitiated,
        [key = *key, candidates, deadline] {
            return McpRunner::run({QStringLiteral("provision"), key}, candidates, deadline);
        },
        [key = *key, notify, posts](const RunResult& result) {
            // The cache is cleared before `keyProvisioned` runs, so a listener that calls
            // `isProvisioned` reads the file anew instead of getting the answer from before the
            // run.
            McpKeyStore::invalidateCache();
            if (posts.keyProvisioned) {
                posts.keyProvisioned();
            }
            if (!result.ok) {
                // The companion's output may repeat the key it was given, so it is masked first.
                notifyFailure(notify, withoutKeys(McpRunner::formatOutput(result), key));
                return;
            }
            notify(QStringLiteral("MCP key saved"),
                   QStringLiteral("Cursor can use Orlune without copying the key."));
            if (posts.showConnect) {
                posts.showConnect();
            }
        });
}

} // namespace McpURLHandler
