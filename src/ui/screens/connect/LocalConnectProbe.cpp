#include "LocalConnectProbe.h"

#include "AppState.h"
#include "BackgroundJobs.h"
#include "FdaChecker.h"
#include "McpKeyStore.h"
#include "OrluneAuthStore.h"
#include "SchemeRegistration.h"
#include "SyncConfig.h"

using namespace Qt::StringLiterals;

namespace {

// On macOS the app's bundle declares the scheme; elsewhere the desktop's default handler for it
// must be this app's entry, which a user or another program can change.
bool linkHandlerRegistered() {
#ifdef Q_OS_MACOS
    return true;
#else
    return SchemeRegistration::isDefaultSchemeHandler();
#endif
}

} // namespace

bool LocalConnectProbe::signedIn() {
    return OrluneAuthStore::isAuthenticated();
}

void LocalConnectProbe::readFacts(QObject* owner, std::function<void(const ConnectFacts&)> done) {
    // The key store keeps its cache on the main thread: read it here. Its file is small, bounded
    // and opened without waiting, and it is read at most once per cache lifetime.
    ConnectFacts known;
    known.mcpReady = McpKeyStore::isProvisioned();
    known.handlerReady = McpKeyStore::handlerInstalled();
    BackgroundJobs::run(
        owner, BackgroundJobs::Priority::userInitiated,
        [known] {
            ConnectFacts facts = known;
            facts.fdaStatus = FdaChecker::loadPersistedStatus();
            facts.backgroundSyncInstalled = AppState::backgroundSyncInstalled();
            facts.linkHandlerRegistered = linkHandlerRegistered();
            return facts;
        },
        std::move(done));
}

void LocalConnectProbe::install(QObject* owner, ConnectInstall what,
                                std::function<void(const InstallOutcome&)> done) {
    if (what == ConnectInstall::handler) {
        BackgroundJobs::run(
            owner, BackgroundJobs::Priority::userInitiated,
            [candidates = candidates_] {
                return McpRunner::run({u"install-handler"_s}, candidates);
            },
            [done = std::move(done)](const RunResult& result) {
                done({result, McpKeyStore::handlerInstalled()});
            });
        return;
    }
    BackgroundJobs::run(
        owner, BackgroundJobs::Priority::userInitiated,
        [candidates = candidates_] {
            const RunResult result = McpRunner::run({u"daemon"_s, u"install"_s}, candidates);
            return InstallOutcome{result, AppState::backgroundSyncInstalled(),
                                  SyncConfig::load().interval_hours};
        },
        std::move(done));
}
