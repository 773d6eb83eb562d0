/*
 * Answers whether a usable token file exists by reading it, extracting the key and checking its
 * prefix. The answer and the time it was computed sit in one function-local static, which
 * `isProvisioned` fills, `invalidateCache` empties and `setClock` shares for its time source.
 * There is no lock around it.
 */
#include "McpKeyStore.h"

#include "AppState.h"
#include "JsonFile.h"
#include "McpKey.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>
#include <chrono>

namespace McpKeyStore {

namespace {

qint64 steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Main-thread state, as every caller is on the main thread.
struct Cache {
    std::optional<bool> provisioned;
    std::optional<qint64> computedAtMs;
    Clock clock = steadyMs;
};

Cache& cache() {
    static Cache instance;
    return instance;
}

} // namespace

std::optional<QString> keyFromContent(const QByteArray& content) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(content, &error);
    if (error.error == QJsonParseError::NoError && document.isObject()) {
        const QJsonValue key = document.object().value(QLatin1String("key"));
        // JSON without a string "key" falls through to the plain-text reading below, where the
        // prefix test decides.
        if (key.isString()) {
            const QString trimmed = key.toString().trimmed();
            return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
        }
    }
    // `Stateless` makes a sequence cut short at the end an error instead of holding it back for
    // more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = QString(decoder(content)).trimmed();
    // Decoding happens in the conversion to QString above, so `hasError` means something only
    // after it.
    if (decoder.hasError() || !McpKey::hasPrefix(text)) {
        return std::nullopt;
    }
    return text;
}

bool isProvisioned() {
    Cache& state = cache();
    const qint64 now = state.clock();
    // An answer aged 119999 ms is still used; at 120000 ms the file is read again.
    if (state.provisioned && state.computedAtMs && now - *state.computedAtMs < cacheLifetimeMs) {
        return *state.provisioned;
    }
    const std::optional<QByteArray> content = JsonFile::readSmallFile(tokenPath());
    const std::optional<QString> key = content ? keyFromContent(*content) : std::nullopt;
    // The prefix is tested again because a key taken from JSON has not been checked for it.
    state.provisioned = key && McpKey::hasPrefix(*key);
    state.computedAtMs = now;
    return *state.provisioned;
}

void invalidateCache() {
    cache().provisioned.reset();
    cache().computedAtMs.reset();
}

bool handlerInstalled() {
#ifdef Q_OS_MACOS
    return QFileInfo::exists(handlerPath());
#else
    return false;
#endif
}

QString tokenPath() {
    return AppState::home() + QStringLiteral("/.config/orlune-mcp/token");
}

QString handlerPath() {
    return AppState::home() +
           QStringLiteral("/Library/Application Support/orlune-mcp/orlune-mcp-handler.app");
}

void setClock(Clock clock) {
    cache().clock = clock ? std::move(clock) : Clock(steadyMs);
}

} // namespace McpKeyStore
