#include "NativeSettingsView.h"

#include "AppState.h"
#include "BackgroundJobs.h"
#include "DiskAccessWording.h"
#include "FdaChecker.h"
#include "OrluneNotifications.h"
#include "OrluneScreens.h"
#include "OrluneTheme.h"
#include "RunResult.h"
#include "ServiceOrigin.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The source checkboxes, in the order shown, with the flag each one sets.
constexpr std::array<std::pair<const char*, bool SyncSources::*>, 5> sourceRows{{
    {"iMessage", &SyncSources::imessage},
    {"Browser history", &SyncSources::browser},
    {"Calendar", &SyncSources::calendar},
    {"Claude Desktop", &SyncSources::claude_desktop},
    {"Shell history", &SyncSources::shell_history},
}};

} // namespace

NativeSettingsView::NativeSettingsView(Actions actions, McpRunner::Candidates candidates,
                                       QObject* parent)
    : QObject(parent), actions_(std::move(actions)), candidates_(std::move(candidates)) {
    refreshLocalState();
    // A hand-off may have stored a key while the window was open.
    connect(OrluneNotifications::instance(), &OrluneNotifications::orluneMcpKeyProvisioned, this,
            &NativeSettingsView::readKey);
}

QStringList NativeSettingsView::tabTitles() {
    return {u"Overview"_s, u"Schedule"_s, u"Advanced"_s};
}

QString NativeSettingsView::fdaSection() const {
    return DiskAccessWording::settingsSection();
}

QString NativeSettingsView::fdaTitle() const {
    return DiskAccessWording::settingsCard(fdaStatus_).title;
}

QString NativeSettingsView::fdaDescription() const {
    return DiskAccessWording::settingsCard(fdaStatus_).description;
}

QColor NativeSettingsView::fdaDotColour() const {
    switch (fdaStatus_) {
    case FdaStatus::granted:
        return OrluneTheme::ok();
    case FdaStatus::denied:
        return OrluneTheme::err();
    case FdaStatus::noImessage:
        return OrluneTheme::warn();
    case FdaStatus::unknown:
        break;
    }
    return OrluneTheme::textFaint();
}

bool NativeSettingsView::offersGrantAccess() const {
    // Only where the system has a privacy pane to open; elsewhere the button would do nothing.
    return DiskAccessWording::settingsCard(fdaStatus_).offersGrant &&
           static_cast<bool>(actions_.openFdaSettings);
}

QString NativeSettingsView::lastSyncLine() const {
    return u"Last iMessage sync: "_s + lastImessage_;
}

QString NativeSettingsView::healthLine() const {
    return DiskAccessWording::settingsHealthLine(health_);
}

bool NativeSettingsView::offersImessageSync() const {
    return DiskAccessWording::offersImessageSync(fdaStatus_);
}

QString NativeSettingsView::mcpKeyLine() const {
    return keyProvisioned_ ? u"MCP key: provisioned"_s : u"MCP key: not set — use Connect"_s;
}

QStringList NativeSettingsView::intervalLabels() {
    QStringList labels;
    for (const int hours : SyncConfig::intervalOptions) {
        labels << QString::number(hours) + u'h';
    }
    return labels;
}

int NativeSettingsView::intervalIndex() const {
    const auto& options = SyncConfig::intervalOptions;
    const auto found = std::find(options.begin(), options.end(), config_.interval_hours);
    return found == options.end() ? -1 : static_cast<int>(found - options.begin());
}

QStringList NativeSettingsView::sourceLabels() {
    QStringList labels;
    for (const auto& [label, field] : sourceRows) {
        labels << QString::fromUtf8(label);
    }
    return labels;
}

QList<bool> NativeSettingsView::sourceFlags() const {
    QList<bool> flags;
    for (const auto& [label, field] : sourceRows) {
        flags << config_.sources.*field;
    }
    return flags;
}

QString NativeSettingsView::installTitle() const {
    return backgroundInstalled_ ? u"Background sync installed"_s : u"Install background sync"_s;
}

QString NativeSettingsView::version() {
    return u"v"_s + McpRunner::packageVersion();
}

void NativeSettingsView::refreshLocalState() {
    fdaStatus_ = FdaChecker::loadPersistedStatus();
    health_ = AppState::overallHealth(fdaStatus_);
    lastImessage_ = AppState::relativeTime(AppState::lastImessageSyncDate());
    backgroundInstalled_ = AppState::backgroundSyncInstalled();
    keyProvisioned_ = actions_.mcpKeyProvisioned && actions_.mcpKeyProvisioned();
    const SyncConfig loaded = SyncConfig::load();
    // Only shown: a file load() rejected stays as it is until the user picks something.
    if (loaded != config_) {
        config_ = loaded;
        emit configChanged();
    }
    emit localStateChanged();
}

void NativeSettingsView::readKey() {
    const bool provisioned = actions_.mcpKeyProvisioned && actions_.mcpKeyProvisioned();
    if (provisioned != keyProvisioned_) {
        keyProvisioned_ = provisioned;
        emit localStateChanged();
    }
}

void NativeSettingsView::selectTab(int tab) {
    if (tab < Overview || tab > Advanced) {
        return;
    }
    readKey();
    if (tab != tab_) {
        tab_ = tab;
        emit tabChanged();
    }
}

void NativeSettingsView::setShowConnect(bool shown) {
    if (shown != showConnect_) {
        showConnect_ = shown;
        emit showConnectChanged();
    }
}

void NativeSettingsView::openConnect() {
    setShowConnect(true);
}

QUrl NativeSettingsView::connectSheetSource() const {
    return OrluneScreens::connectSheet();
}

void NativeSettingsView::closeConnect() {
    setShowConnect(false);
}

void NativeSettingsView::connectOpenSettings() {
    setShowConnect(false);
}

void NativeSettingsView::connectLoadThread() {
    setShowConnect(false);
    openThread();
    OrluneNotifications::postRefreshThread();
}

void NativeSettingsView::recheck() {
    if (rechecking_) {
        return;
    }
    rechecking_ = true;
    emit localStateChanged();
    BackgroundJobs::run(
        this, BackgroundJobs::Priority::userInitiated, [] { return FdaChecker::checkAndPersist(); },
        [this](FdaStatus status) {
            rechecking_ = false;
            setFdaStatus(status);
            if (actions_.recheckFda) {
                actions_.recheckFda();
            }
            if (actions_.menuRebuild) {
                actions_.menuRebuild();
            }
            emit recheckFinished();
        });
}

void NativeSettingsView::setFdaStatus(FdaStatus status) {
    fdaStatus_ = status;
    health_ = AppState::overallHealth(status);
    emit localStateChanged();
}

void NativeSettingsView::grantAccess() {
    if (offersGrantAccess()) {
        actions_.openFdaSettings();
    }
}

void NativeSettingsView::syncImessage() {
    if (!offersImessageSync()) {
        return;
    }
    runSync({u"imessage"_s, u"sync"_s});
}

void NativeSettingsView::runBackgroundJob() {
    runSync({u"daemon"_s, u"kick"_s});
}

void NativeSettingsView::installBackgroundSync() {
    if (backgroundInstalled_ || syncing()) {
        return;
    }
    runSync({u"daemon"_s, u"install"_s});
}

void NativeSettingsView::checkForUpdates() {
    runSync({u"update"_s, u"check"_s, u"--json"_s});
}

void NativeSettingsView::openThread() {
    if (actions_.openThread) {
        actions_.openThread();
    }
}

void NativeSettingsView::openConnectors() {
    QUrl page = ServiceOrigin::url();
    if (!page.isValid() || page.host().isEmpty() || !actions_.openInBrowser) {
        return;
    }
    page.setPath(u"/connectors"_s);
    actions_.openInBrowser(page);
}

void NativeSettingsView::chooseInterval(int index) {
    const auto& options = SyncConfig::intervalOptions;
    if (syncing() || index < 0 || index >= static_cast<int>(options.size()) ||
        options[index] == config_.interval_hours) {
        return;
    }
    SyncConfig picked = config_;
    picked.interval_hours = options[index];
    commitConfig(picked);
}

void NativeSettingsView::setSourceEnabled(int index, bool enabled) {
    if (syncing() || index < 0 || index >= static_cast<int>(sourceRows.size())) {
        return;
    }
    SyncConfig picked = config_;
    picked.sources.*sourceRows[index].second = enabled;
    if (picked != config_) {
        commitConfig(picked);
    }
}

void NativeSettingsView::commitConfig(const SyncConfig& picked) {
    if (!picked.save()) {
        config_ = SyncConfig::load();
        emit configChanged();
        statusMessage_ = u"Could not save "_s + SyncConfig::fileURL() + u"."_s;
        emit runsChanged();
        return;
    }
    config_ = picked;
    emit configChanged();
    if (AppState::backgroundSyncInstalled()) {
        runSync({u"daemon"_s, u"apply"_s});
    }
}

void NativeSettingsView::runSync(const QStringList& arguments) {
    ++runsInFlight_;
    statusMessage_ = u"Running…"_s;
    emit runsChanged();
    BackgroundJobs::run(
        this, BackgroundJobs::Priority::userInitiated,
        [arguments, candidates = candidates_] { return McpRunner::run(arguments, candidates); },
        [this](const RunResult& result) { finishRun(result); });
}

void NativeSettingsView::finishRun(const RunResult& result) {
    --runsInFlight_;
    statusMessage_ = result.ok ? u"Done."_s : McpRunner::formatOutput(result);
    emit runsChanged();
    refreshLocalState();
    if (actions_.menuRebuild) {
        actions_.menuRebuild();
    }
    emit runFinished();
}
